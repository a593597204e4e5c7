// The interface driver's shared library: everything it holds comes whole from
// the model's q7ui_core library (its exports and its resource table); this
// unit only gives the library a source of its own.
namespace {
[[maybe_unused]] constexpr int kDriverImage = 0;
}  // namespace
