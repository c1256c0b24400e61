// The resources of MorvelKTL.exe as Windows reads them from the file: the version resource, the
// icon group 101 with its images, and the manifest.
#include "driver_support.h"
#include "scenarios.h"

#include <algorithm>
#include <set>

namespace ktl::wine_test {
namespace {

#pragma pack(push, 2)
// One image's entry in an icon group, laid over the raw resource bytes. Packing to 2 makes it 14
// bytes; normal alignment would pad it to 16, and every entry after the first would be read from
// the wrong place.
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInResource;
    WORD id;
};
// Six bytes, followed directly by count entries.
struct GroupIconHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

// Compares the numeric version, the language and the text fields. VerQueryValueW gives pointers
// into data, so the buffer must live until the last comparison.
void checkVersion(Checker &checker, const std::wstring &path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<BYTE> data(size);
    // A size of 0 means there is no version resource, and the read is then not tried.
    if (!checker.require(size && GetFileVersionInfoW(path.c_str(), 0, size, data.data()),
                         "the version resource can be read"))
        return;
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    if (checker.require(
            VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed,
            "fixed version info")) {
        // MAKELONG takes the low word first. The upper half is therefore 1.1, and MAKELONG(3, 0)
        // is 0.3, which together give 1.1.0.3.
        checker.check(fixed->dwFileVersionMS == MAKELONG(1, 1) &&
                          fixed->dwFileVersionLS == MAKELONG(3, 0),
                      "numeric file version 1.1.0.3");
        checker.check(fixed->dwProductVersionMS == MAKELONG(1, 1) &&
                          fixed->dwProductVersionLS == MAKELONG(3, 0),
                      "numeric product version 1.1.0.3");
        checker.check(fixed->dwFileType == VFT_APP, "file type application");
    }
    WORD *translation = nullptr;
    // Four bytes are exactly one pair of language and code page, so a second translation would
    // fail this check.
    checker.check(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                                 reinterpret_cast<void **>(&translation), &length) &&
                      length == 4 && translation[0] == 0x0409 && translation[1] == 1252,
                  "US English, code page 1252");
    const std::pair<const wchar_t *, const wchar_t *> fields[] = {
        {L"CompanyName", L"Morvel"},
        {L"FileDescription", L"Morvel KTL"},
        {L"FileVersion", L"1.1.0+3"},
        {L"InternalName", L"MorvelKTL"},
        {L"OriginalFilename", L"MorvelKTL.exe"},
        {L"ProductName", L"Morvel KTL"},
        {L"ProductVersion", L"1.1.0+3"},
    };
    for (const auto &[name, expected] : fields) {
        wchar_t *value = nullptr;
        // The table's name is that pair in hexadecimal: 0409 for the language and 04e4 for 1252.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
        const bool found =
            VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void **>(&value), &length);
        checker.check(found && value && std::wstring(value) == expected,
                      narrow(name) + " is " + narrow(expected) +
                          (found && value ? ", got " + narrow(value) : ", missing"));
    }
}

void checkIconGroup(Checker &checker, HMODULE file)
{
    HRSRC group = FindResourceW(file, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    if (!checker.require(group != nullptr, "icon group 101 exists"))
        return;
    // The memory belongs to the loaded module and is not freed here; it is valid until
    // FreeLibrary.
    const auto *header =
        static_cast<const GroupIconHeader *>(LockResource(LoadResource(file, group)));
    const auto *entries = reinterpret_cast<const GroupIconEntry *>(header + 1);
    // A multiset ignores the order of the images but counts duplicates, so a second 16-pixel image
    // would fail.
    std::multiset<int> sizes;
    for (WORD i = 0; i < header->count; ++i) {
        // A byte cannot hold 256, so the format stores that width as 0.
        sizes.insert(entries[i].width == 0 ? 256 : entries[i].width);
        checker.check(entries[i].bitCount == 32,
                      "icon image " + std::to_string(i) + " has 32 bits");
    }
    checker.check(sizes == std::multiset<int>{16, 24, 32, 48, 64, 256},
                  "icon images of 16, 24, 32, 48, 64 and 256 pixels");
}

// The 256-pixel picture as LoadImage gives it: a transparent corner, the dark tile, white
// capitals above and light-blue capitals below.
void checkIconPicture(Checker &checker, HMODULE file)
{
    HICON icon =
        static_cast<HICON>(LoadImageW(file, MAKEINTRESOURCEW(101), IMAGE_ICON, 256, 256, 0));
    // GetIconInfo makes two new bitmaps that the caller must delete, apart from the icon itself.
    ICONINFO info{};
    if (!checker.require(icon && GetIconInfo(icon, &info) && info.hbmColor,
                         "LoadImage gives the icon"))
        return;
    BITMAPINFO format{};
    // The negative height asks for rows from top to bottom, so pixel (x, y) is at y * 256 + x.
    // With 32 bits a pixel, rows have no padding.
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), 256, -256, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> pixels(256 * 256);
    HDC screen = GetDC(nullptr);
    const int rows =
        GetDIBits(screen, info.hbmColor, 0, 256, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (checker.require(rows == 256, "the 256-pixel image is 256 pixels high")) {
        const auto at = [&](int x, int y) { return pixels[y * 256 + x]; };
        // Counts pixels in rows top to bottom - 1 whose colour matches exactly, whatever their
        // alpha. Blended pixels at the edges of letters do not count.
        const auto count = [&](int top, int bottom, DWORD rgb) {
            int n = 0;
            for (int y = top; y < bottom; ++y)
                n += static_cast<int>(
                    std::count_if(pixels.begin() + y * 256, pixels.begin() + (y + 1) * 256,
                                  [&](DWORD p) { return (p & 0xFFFFFF) == rgb; }));
            return n;
        };
        checker.check((at(0, 0) >> 24) == 0, "the corner is transparent");
        // A pixel reads as alpha, red, green, blue from the highest byte down: FF is opaque, then
        // 1C, 21 and 28.
        checker.check(at(128, 20) == 0xFF1C2128, "the tile is dark");
        // Rows 62 to 95 hold 34 * 256 = 8704 pixels, of which more than 500 must be pure white. A
        // lower limit rather than an exact number leaves room for small changes in the drawing.
        checker.check(count(62, 96, 0xFFFFFF) > 500, "white capitals in the upper line");
        checker.check(count(116, 194, 0x6CC7FF) > 3000, "light-blue capitals in the lower line");
    }
    // Reached even when the height check fails, because that check guards only the pixel tests.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

void checkManifest(Checker &checker, HMODULE file)
{
    // Windows takes the manifest of a program from the resource with number 1, so one stored under
    // another number would have no effect at start.
    HRSRC manifest = FindResourceW(file, MAKEINTRESOURCEW(1), RT_MANIFEST);
    if (!checker.require(manifest != nullptr, "the manifest resource exists"))
        return;
    // Resource data has no terminating zero, so the length must come from SizeofResource.
    const std::string text(static_cast<const char *>(LockResource(LoadResource(file, manifest))),
                           SizeofResource(file, manifest));
    checker.check(text.find("level=\"asInvoker\"") != std::string::npos, "runs as invoker");
    checker.check(text.find(">PerMonitorV2<") != std::string::npos, "per-monitor DPI awareness v2");
    checker.check(text.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}") != std::string::npos,
                  "Windows 10 is a supported system");
}

} // namespace

// The version check opens the file by its path; the other three share one loaded module and must
// finish before it is freed, since they read its memory directly.
bool resourceScenario(const Paths &paths)
{
    Checker checker;
    checkVersion(checker, paths.host);
    // Loaded as data only: the program's code does not run, and its resources can still be found.
    HMODULE file = LoadLibraryExW(paths.host.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!checker.require(file != nullptr, "MorvelKTL.exe opens as a resource file"))
        return false;
    checkIconGroup(checker, file);
    checkIconPicture(checker, file);
    checkManifest(checker, file);
    FreeLibrary(file);
    return checker.passed();
}

} // namespace ktl::wine_test
