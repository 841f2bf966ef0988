#pragma once

#include <cstdint>

// The platform's version functions, over the version-information block that an executable keeps in
// its section ".pollinator_version". Texts come back in the ANSI code page.

// The buffer size GetFileVersionInfoA needs for the file's block; 0 when the file has no readable
// block. Sets *handle to 0 (the only handle there is).
uint32_t GetFileVersionInfoSizeA(const char* fileName, uint32_t* handle);

// Reads the block into `data`, which holds `length` bytes, as many as GetFileVersionInfoSizeA asked
// for: the block and, behind it, room for the texts VerQueryValueA gives. False when the file has no
// readable block or the buffer is too small for it.
bool GetFileVersionInfoA(const char* fileName, uint32_t handle, uint32_t length, void* data);

// Looks up "\" (the fixed part), "\StringFileInfo\<language>\<key>" (a text) or any other block of a
// buffer that GetFileVersionInfoA filled. *buffer points to the value; *length counts its bytes, for
// a text its ANSI bytes with the terminating zero. False when the block is not there.
bool VerQueryValueA(void* block, const char* subBlock, void** buffer, uint32_t* length);
