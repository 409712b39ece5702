// The translation unit whose precompiled headers the tests reuse
// (quobix_reuse_test_headers, cmake/testing.cmake): nothing of its own.
