/*
 * Turns a compiler function signature into a short "Class.method" name. Anonymous namespaces are
 * stripped, the parameter list is located, the return type is cut off, and the last two scope
 * parts are kept without template arguments; a lambda gets a closure suffix. Results are cached
 * per thread, keyed by the string's address, so each signature is parsed once per thread.
 */
#include "CallerName.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
// The position of the first '(' that is not inside template brackets, or npos.
std::size_t parameterListStart(std::string_view text) {
    // Depth counts open '<', so a '(' inside template arguments, as in Task<void(int)>, is not
    // taken for the parameter list.
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (c == '(' && depth == 0 && i > 0)
            return i;
    }
    return std::string_view::npos;
}

// The qualified name with the return type cut off: the text after the last blank outside brackets.
std::string_view qualifiedName(std::string_view head) {
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < head.size(); ++i) {
        const char c = head[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (c == ' ' && depth == 0)
            start = i + 1;
    }
    return head.substr(start);
}

// Splits at "::" outside template brackets and keeps the last two parts, dropping template arguments.
QString lastTwoParts(std::string_view name) {
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            parts.push_back(name.substr(begin, i - begin));
            begin = i + 2;
            ++i;
        }
    }
    parts.push_back(name.substr(begin));
    QString result;
    // With parts Outer, Inner<int> and run, the loop starts at index 1 and yields "Inner.run"; a
    // single part, such as a free function, yields just its name.
    for (std::size_t i = parts.size() > 2 ? parts.size() - 2 : 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        if (const auto angle = part.find('<'); angle != std::string_view::npos && angle > 0)
            part = part.substr(0, angle);
        if (!result.isEmpty())
            result += QLatin1Char('.');
        result += QString::fromLatin1(part.data(), qsizetype(part.size()));
    }
    return result;
}

QString parse(std::string_view original) {
    std::string text(original);
    static constexpr std::string_view anonymous = "(anonymous namespace)::";
    // This is erased first because its blank would otherwise be taken for the end of the return
    // type and its '(' for the parameter list.
    for (auto at = text.find(anonymous); at != std::string::npos; at = text.find(anonymous))
        text.erase(at, anonymous.size());
    const std::string_view signature = text;
    const std::size_t open = parameterListStart(signature);
    if (open == std::string_view::npos)
        return QString();
    QString name = lastTwoParts(qualifiedName(signature.substr(0, open)));
    // The search starts after the first parameter list, so the name already kept is the enclosing
    // function's.
    if (signature.find("<lambda", open) != std::string_view::npos)
        name += QStringLiteral(".<anonymous closure>");
    return name;
}
} // namespace

QString callerName(const char* signature) {
    if (!signature)
        return QString();
    // Signatures are string literals, so their address identifies them.
    thread_local std::unordered_map<const char*, QString> cache;
    auto it = cache.find(signature);
    if (it == cache.end())
        it = cache.emplace(signature, parse(signature)).first;
    return it->second;
}
