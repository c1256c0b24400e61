// UTF-8 and UTF-16 conversions for the Win32 test engine and the programs that drive it.
#pragma once

#include <windows.h>

#include <string>

namespace ktl {

inline std::wstring widen(const std::string &utf8)
{
    // A length of zero makes the system call fail, so empty text returns early.
    if (utf8.empty())
        return {};
    // The first call only measures, the second fills. Passing the length explicitly keeps a
    // terminator out of the count: the two bytes of "é" give size 1.
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(size, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

// Works in the same two passes; here size counts bytes, not characters.
inline std::string narrow(const std::wstring &wide)
{
    if (wide.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

} // namespace ktl
