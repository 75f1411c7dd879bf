// The page's module has no program of its own: the page calls the C API
// (dungen.h) that the link exports, over the generator library.
