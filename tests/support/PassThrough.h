#pragma once

#include <mutex>
#include <thread>
#include <vector>

// A TCP pass-through on loopback to another local port, for the tests and the measurements of a
// path that freezes: it forwards every connection both ways until told to hold, then keeps every
// byte of the connections it holds (nothing is closed or reset) while later connections pass.
class PassThrough {
public:
    // On `listenPort`, or on a free one.
    explicit PassThrough(int targetPort, int listenPort = 0);
    ~PassThrough();
    PassThrough(const PassThrough&) = delete;
    PassThrough& operator=(const PassThrough&) = delete;

    int port() const { return m_port; }
    // The connections open now forward nothing more.
    void holdExisting();
    // While on, new connections are accepted and held from their first byte.
    void holdNew(bool on);
    int connections() const;

private:
    struct Pair {
        int client;
        int target;
        bool held;
    };
    void run();
    void wake();

    int m_targetPort;
    int m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    mutable std::mutex m_mutex;
    std::vector<Pair> m_pairs; // guarded by m_mutex
    bool m_holdNew = false;    // guarded by m_mutex
    bool m_stop = false;       // guarded by m_mutex
    std::thread m_thread;
};
