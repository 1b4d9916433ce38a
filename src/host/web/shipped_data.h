// The shipped data/ as the web build carries it inside the module: each file's
// name in the data folder ("fonts/mssans.fnt") and its bytes. The page's file
// system gets them as files written like any other (WebWriteShippedFiles).
#pragma once
#include <cstdint>

struct ShippedFile {
  const char* Name;
  const uint8_t* Bytes;
  int32_t Size;
};
extern const ShippedFile ShippedFiles[];
extern const int ShippedFileCount;
