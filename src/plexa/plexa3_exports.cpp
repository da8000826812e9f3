// Exports of the macro processor library (filled in with the macro window).
extern "C" {
}
