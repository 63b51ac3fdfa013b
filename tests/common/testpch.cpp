// The library that holds the tests' precompiled header; it has no code.
