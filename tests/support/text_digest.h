// A short fingerprint of a text or file for golden tests.
#pragma once

#include <string>

// 64-bit FNV-1a of the bytes, as 16 hex digits.
std::string digest_of(const std::string& bytes);
