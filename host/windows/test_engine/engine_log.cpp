#include "engine_log.h"

#include "test_engine_protocol.h"

#include <cstdio>
#include <vector>

namespace ktl::test_engine {
namespace {

std::wstring wideEnvironmentValue(const wchar_t *name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::vector<wchar_t> value(size);
    GetEnvironmentVariableW(name, value.data(), size);
    return value.data();
}

} // namespace

std::string environmentValue(const wchar_t *name)
{
    const std::wstring value = wideEnvironmentValue(name);
    if (value.empty())
        return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, value.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, value.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(size - 1);
    return utf8;
}

void logLine(const std::string &line)
{
    const std::wstring path = wideEnvironmentValue(kLogVariable);
    if (path.empty())
        return;
    // Opened for each line, so that a reader sees every line as soon as it is written and the
    // engine and the module can share the file.
    if (FILE *file = _wfopen(path.c_str(), L"ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

} // namespace ktl::test_engine
