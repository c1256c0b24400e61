// Marks the library's entry points: the only symbols it exports.
#pragma once

#ifdef _WIN32
#define KTL_EXPORT __declspec(dllexport)
#else
#define KTL_EXPORT __attribute__((visibility("default")))
#endif
