/*
 * Sorts its own copy of the samples, reads the median and 99th percentile at index size*share/100
 * clamped to the last element, takes the maximum from the end, and prints them in one aligned
 * line; no samples gives all zeros.
 */
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

// Median, 99th percentile and maximum of a set of samples (milliseconds in these programs).
struct Spread {
    double median = 0;
    double p99 = 0;
    double max = 0;
    std::size_t count = 0;

    static Spread of(std::vector<double> samples) {
        if (samples.empty())
            return {};
        std::sort(samples.begin(), samples.end());
        const auto at = [&](std::size_t share) {
            // With 10 samples, the median is index 5 and p99 is index 9 (990/100 truncated); with
            // one sample, every figure is that sample.
            return samples[std::min(samples.size() - 1, samples.size() * share / 100)];
        };
        return {at(50), at(99), samples.back(), samples.size()};
    }

    void print(const char* name) const {
        std::printf("  %-44s n=%-6zu median_ms=%-8.2f p99_ms=%-8.2f max_ms=%.2f\n", name, count, median, p99,
                    max);
    }
};
