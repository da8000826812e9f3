// Export of the NC preview renderer library (filled in with the renderer).
extern "C" {
}
