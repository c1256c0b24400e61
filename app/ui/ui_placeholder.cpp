// Keeps the library non-empty until the first widgets land.
namespace ktl {
int uiPlaceholder() { return 0; }
} // namespace ktl
