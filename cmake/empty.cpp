// Placeholder source for a library that has no code yet.
static int zentaEmptyLibrary [[maybe_unused]];
