// The container of the game's files: memory streams, the digit key, the
// run-length coding, the scrambling and the three checksums.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GAME_File.h"
#include "GAME_Global.h"

// ---- Memory streams ---------------------------------------------------

void require_stream(const MemoryStream& stream, size_t count) {
  if (stream.position > stream.bytes.size() || stream.bytes.size() - stream.position < count)
    throw StreamReadError();
}

void read_stream(MemoryStream& stream, void* target, size_t count) {
  require_stream(stream, count);
  if (count > 0) std::memcpy(target, stream.bytes.data() + stream.position, count);
  stream.position += count;
}

void write_stream(MemoryStream& stream, const void* source, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(source);
  stream.bytes.insert(stream.bytes.end(), bytes, bytes + count);
}

namespace {

// The file's length on disk (false when it cannot be told); a file longer
// than limit throws FileRefusal.
bool file_length_within(const std::string& file_name, uint64_t limit, uint64_t& length) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(file_name, error);
  if (error) return false;
  if (size > limit)
    throw FileRefusal(file_name, format_text("it is %ju bytes long, more than the %ju bytes such a file may have",
                                             size, static_cast<uintmax_t>(limit)));
  length = size;
  return true;
}

// Reads up to count bytes into bytes[from..), growing bytes to fit; returns
// how many were read.
size_t read_into(std::ifstream& in, std::vector<uint8_t>& bytes, size_t from, size_t count) {
  bytes.resize(from + count);
  in.read(reinterpret_cast<char*>(bytes.data() + from), static_cast<std::streamsize>(count));
  const auto got = static_cast<size_t>(in.gcount());
  bytes.resize(from + got);
  return got;
}

}  // namespace

bool read_whole_file(const std::string& file_name, std::vector<uint8_t>& bytes, uint64_t limit) {
  uint64_t length = 0;
  const bool length_known = file_length_within(file_name, limit, length);
  std::ifstream in(file_name, std::ios::binary);
  if (!in) return false;
  // The known length is read in one go, straight into place; a file whose
  // length is not known (a pipe, a device), or that has grown meanwhile, is
  // read on in large blocks to its end all the same, but refused once it
  // passes the limit (a device such as /dev/zero has no end).
  bytes.clear();
  size_t got = length_known ? read_into(in, bytes, 0, static_cast<size_t>(length)) : 0;
  while (in && in.peek() != std::ifstream::traits_type::eof()) {
    got += read_into(in, bytes, got, size_t{1} << 16);
    if (got > limit) {
      bytes.clear();
      throw FileRefusal(file_name, format_text("it is more than the %ju bytes such a file may have",
                                               static_cast<uintmax_t>(limit)));
    }
  }
  return true;
}

bool read_file_head(const std::string& file_name, size_t count, std::vector<uint8_t>& head, uint64_t& length,
                    uint64_t limit) {
  if (!file_length_within(file_name, limit, length)) return false;
  std::ifstream in(file_name, std::ios::binary);
  if (!in) return false;
  head.clear();
  read_into(in, head, 0, static_cast<size_t>(std::min<uint64_t>(count, length)));
  return true;
}

uint64_t byte_sum(const MemoryStream& stream) {
  uint64_t sum = 0;
  for (uint8_t b : stream.bytes) sum += b;
  return sum;
}

// ---- Key material -----------------------------------------------------

namespace {
constexpr char key_digits[] = "9542555034910654912103503446637956309454633826060586516";
static_assert(sizeof(key_digits) == 56);
}  // namespace
const std::string_view key_constant = key_digits;
std::string key_text;

namespace {
// count characters of key_constant from position (counted from 1).
std::string_view key_piece(int position, int count) {
  check_index(position, 1, static_cast<int>(key_constant.size()) - count + 1);
  return key_constant.substr(static_cast<size_t>(position - 1), static_cast<size_t>(count));
}
}  // namespace

void build_key_text() {
  key_text.clear();
  key_text.append(key_piece(16, 5));
  key_text.append(key_piece(8, 2));
  key_text.append(key_piece(20, 10));
  key_text.append(key_piece(2, 15));
}

uint32_t checksum_mask(int record) {
  check_index(record, 1, 3);
  std::string digits;
  digits.append(key_piece(record + 8, 2));
  digits.append(key_piece(22 - record, 2));
  digits.append(key_piece(17 - record, 1));
  digits.append(key_piece(record + 4, 2));
  return static_cast<uint32_t>(std::stoul(digits));
}

// ---- Container --------------------------------------------------------

CheckedArray<uint64_t, 1, 3> stored_checksums{};
CheckedArray<uint64_t, 1, 3> computed_checksums{};

namespace {
// What the last unpack_container found wrong before the checksums: a wrong
// lead mark, a decoded length above the cap or not met by the payload.
std::string unpack_defect;
}  // namespace

namespace {

// The key digits for a payload of payload_length bytes: the decimal length
// followed by key_text, read from its last character backwards.
std::vector<uint8_t> container_key(size_t payload_length) {
  if (key_text.empty()) build_key_text();
  const std::string text = std::to_string(payload_length) + key_text;
  std::vector<uint8_t> key(text.size());
  for (size_t j = 0; j < text.size(); ++j) {
    const char c = text[text.size() - 1 - j];
    key[j] = (c >= '0' && c <= '9') ? static_cast<uint8_t>(c - '0') : 0;
  }
  return key;
}

// XORs payload[0..length) with the key, alternating the forward and the
// backward key counter; both advance on every byte. The sum of the bytes
// as stored (before unscrambling, after scrambling) goes to checksum 3.
void scramble(uint8_t* payload, size_t length, bool unscrambling) {
  const std::vector<uint8_t> key = container_key(length);
  const size_t n = key.size();
  size_t forward = 0, backward = n - 1;
  bool use_backward = false;
  uint64_t stored_sum = 0;
  for (size_t i = 0; i < length; ++i) {
    if (unscrambling) stored_sum += payload[i];
    payload[i] ^= use_backward ? key[backward] : key[forward];
    if (!unscrambling) stored_sum += payload[i];
    use_backward = !use_backward;
    if (++forward == n) forward = 0;
    if (--backward == 0) backward = n - 1;
  }
  computed_checksums[3] = stored_sum;
}

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t get_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Runs of 2..255 equal bytes become v, v, count; other bytes stay single.
std::vector<uint8_t> run_length_encode(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  out.reserve(data.size() + 2);
  uint64_t token_sum = 0;
  uint8_t previous = 0;
  int run = 0;
  for (uint8_t x : data) {
    if (x == previous && run > 0 && run < 255) {
      ++run;
      continue;
    }
    if (run > 1) {
      out.push_back(previous);
      out.push_back(static_cast<uint8_t>(run));
      token_sum += static_cast<uint64_t>(run) + previous;
    }
    out.push_back(x);
    token_sum += x;
    previous = x;
    run = 1;
  }
  if (run > 1) {
    out.push_back(previous);
    out.push_back(static_cast<uint8_t>(run));
    token_sum += static_cast<uint64_t>(run) + previous;
  }
  computed_checksums[2] = token_sum;
  return out;
}

// Decodes the unscrambled payload; the output never grows past limit bytes.
// Checksum 1, the sum of the decoded bytes, is added up run by run.
std::vector<uint8_t> run_length_decode(std::vector<uint8_t> payload, uint32_t limit) {
  const size_t length = payload.size();
  payload.push_back(0);  // look-ahead guard: every p[j + 2] stays inside
  payload.push_back(1);
  std::vector<uint8_t> out;
  out.reserve(std::min<size_t>(limit, 86 * length));
  uint64_t token_sum = 0, byte_total = 0;
  size_t j = 0;
  while (j < length) {
    const uint8_t value = payload[j];
    const int run = payload[j] == payload[j + 1] ? payload[j + 2] : 1;
    const size_t room = limit - out.size();
    const size_t count = std::min<size_t>(static_cast<size_t>(run), room);
    out.insert(out.end(), count, value);
    byte_total += uint64_t{value} * count;
    if (run == 1) {
      token_sum += value;
      j += 1;
    } else {
      token_sum += 2u * value + static_cast<uint64_t>(run);
      j += 3;
    }
  }
  computed_checksums[1] = byte_total;
  computed_checksums[2] = token_sum;
  return out;
}

}  // namespace

void pack_container(MemoryStream& stream) {
  computed_checksums[1] = byte_sum(stream);
  std::vector<uint8_t> payload = run_length_encode(stream.bytes);
  scramble(payload.data(), payload.size(), false);
  std::vector<uint8_t> file;
  file.reserve(payload.size() + container_lead_length + container_trailer_length);
  file.push_back('P');
  file.push_back('K');
  file.insert(file.end(), payload.begin(), payload.end());
  put_u32(file, narrow<uint32_t>(stream.bytes.size()));
  for (int i = 1; i <= 3; ++i) {
    const uint64_t sum = computed_checksums[i];
    put_u32(file, static_cast<uint32_t>(sum) ^ checksum_mask(i));
    put_u32(file, static_cast<uint32_t>(sum >> 32));
  }
  stream.bytes = std::move(file);
  stream.position = 0;
}

void unpack_container(MemoryStream& stream) {
  const std::vector<uint8_t>& file = stream.bytes;
  if (file.size() < container_lead_length + container_trailer_length) throw StreamReadError();
  unpack_defect.clear();
  if (file[0] != 'P' || file[1] != 'K') unpack_defect = "it does not start with the container mark \"PK\"";
  const size_t payload_length = file.size() - container_lead_length - container_trailer_length;
  const uint8_t* trailer = file.data() + container_lead_length + payload_length;
  const uint32_t decoded_length = get_u32(trailer);
  for (int i = 1; i <= 3; ++i) {
    const uint8_t* record = trailer + 4 + 8 * (i - 1);
    stored_checksums[i] = static_cast<uint64_t>(get_u32(record + 4)) << 32 | get_u32(record);
  }
  std::vector<uint8_t> payload(file.begin() + container_lead_length,
                               file.begin() + static_cast<std::ptrdiff_t>(container_lead_length +
                                                                          payload_length));
  scramble(payload.data(), payload.size(), true);
  // A run token of 3 bytes yields at most 255 bytes, so the payload bounds
  // the decoded length; a claim beyond that or the cap is refused undecoded.
  const uint64_t most_decodable = std::min<uint64_t>(largest_decoded_length, 85 * uint64_t{payload_length} + 2);
  if (decoded_length > most_decodable) {
    if (unpack_defect.empty())
      unpack_defect = format_text("its trailer claims %u decoded bytes, more than its %zu payload bytes can hold",
                                  decoded_length, payload_length);
    payload.clear();
  }
  stream.bytes = run_length_decode(std::move(payload), decoded_length);
  stream.position = 0;
  if (unpack_defect.empty() && stream.bytes.size() != decoded_length)
    unpack_defect = format_text("it decodes to %zu bytes, not the %u its trailer claims", stream.bytes.size(),
                                decoded_length);
}

std::string container_defect() {
  if (!unpack_defect.empty()) return unpack_defect;
  for (int i = 1; i <= 3; ++i)
    if ((stored_checksums[i] ^ checksum_mask(i)) != computed_checksums[i])
      return format_text("checksum %d does not match (the file is damaged)", i);
  return "";
}

bool verify_container_checksums(const std::string& file_name) {
  const std::string defect = container_defect();
  if (defect.empty()) return true;
  refusal_reason = file_name + ": " + defect;
  show_corrupted_file(file_name);
  return false;
}

std::string refusal_reason;

void refuse_file(const std::string& reason, const std::string& file_name) {
  refusal_reason = reason;
  show_corrupted_file(file_name);
}

void show_missing_file(const std::string& file_name) {
  shutting_down = true;
  show_message_box(format_text("Missing file \"%s\"! Shutting down.", file_name.c_str()));
}

void show_corrupted_file(const std::string& file_name) {
  shutting_down = true;
  show_message_box(format_text(
      "Data file \"%s\" is corrupted or not compatible with this game version!\r\n\r\n"
      "Shutting down.",
      file_name.c_str()));
}
