// The C functions of dungen.h: each checks its arguments, runs its work in
// the library's C++ and turns every exception into a return code and a
// message, so no exception leaves the library.
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "Ascii_Map.h"
#include "Files.h"
#include "GAME_Global.h"
#include "GAME_Version.h"
#include "Map_Export.h"
#include "Map_Snapshot.h"
#include "Png_Writer.h"
#include "Shared_Engine.h"
#include "dungen.h"

// The handle only wraps the shared GeneratorData; dg_steps_begin copies this pointer into its
// steps, so the data and its last error live on after dg_close while steps still hold it.
struct dg_generator {
  std::shared_ptr<GeneratorData> data;
};

// options are validated once at dg_steps_begin and serve both the step pictures and the finished
// map; after finished turns true, dg_steps_next does nothing while dg_steps_png and
// dg_steps_finish refuse.
struct dg_steps {
  std::shared_ptr<GeneratorData> data;
  SteppedLevel stepped;
  PictureOptions options;
  bool finished = false;
};

namespace {

namespace fs = std::filesystem;

// Its own type lets guarded answer DG_ERR_ARGUMENT rather than the DG_ERR_INTERNAL a plain
// std::runtime_error would get.
struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
struct BufferError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Read by dg_last_error(NULL); one per thread, so a failure on one thread never replaces another
// thread's message.
thread_local std::string thread_error;

// Returns code so each catch clause in guarded ends in one line.
int failed(GeneratorData* data, int code, const std::string& message) {
  thread_error = message;
  if (data != nullptr) data->last_error = message;
  return code;
}

// Runs body, which returns DG_OK or throws; a failure's message goes to data
// (when there is one) and to the thread.
template <class Body>
int guarded(GeneratorData* data, Body body) noexcept {
  // The outer try catches what failed itself throws, such as running out of memory while copying a
  // message; guarded is noexcept, so an escaping exception would end the process.
  try {
    try {
      return body();
    } catch (const ArgumentError& error) {
      return failed(data, DG_ERR_ARGUMENT, error.what());
    } catch (const DataError& error) {
      return failed(data, DG_ERR_DATA, error.what());
    } catch (const LevelError& error) {
      return failed(data, DG_ERR_LEVEL, error.what());
    } catch (const GenerationError& error) {
      return failed(data, DG_ERR_GENERATION, error.what());
    } catch (const BufferError& error) {
      return failed(data, DG_ERR_BUFFER, error.what());
    } catch (const FileWriteError& error) {
      return failed(data, DG_ERR_OUTPUT, error.what());
    } catch (const PngEncodeError& error) {
      return failed(data, DG_ERR_OUTPUT, error.what());
    } catch (const std::bad_alloc&) {
      return failed(data, DG_ERR_MEMORY, "out of memory");
    } catch (const std::exception& error) {
      return failed(data, DG_ERR_INTERNAL, error.what());
    } catch (...) {
      return failed(data, DG_ERR_INTERNAL, "an unknown failure");
    }
  } catch (...) {
    // Even the message could not be kept.
    return DG_ERR_MEMORY;
  }
}

void require(bool condition, const char* message) {
  if (!condition) throw ArgumentError(message);
}

// The folder of libdungen.so itself.
std::string library_folder() {
  // dladdr on dg_open's own address names the shared object holding it; when the lookup fails, the
  // current directory is used.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&dg_open), &info) == 0 || info.dli_fname == nullptr) return ".";
  return fs::absolute(info.dli_fname).parent_path().string();
}

// The program folder of folder: the folder itself when it holds Data/, its
// parent when it is that Data folder.
std::string program_folder_of(const char* folder) {
  // NULL means the library's folder. The folder is tried first, then its parent, so passing the
  // Data folder itself also works; the result is absolute and ends in a slash.
  const fs::path given = folder != nullptr ? fs::path(folder) : fs::path(library_folder());
  for (const fs::path& candidate : {given, given.parent_path()})
    if (holds_game_data(candidate.string() + "/")) return fs::absolute(candidate).string() + "/";
  // The DataError becomes DG_ERR_DATA; its message names the file expected inside the given
  // folder.
  throw DataError("\"" + given.string() + "\" holds no game data: \"" + game_data_file_in(given.string() + "/") +
                  "\" is missing");
}

// The caller's options over the defaults; members beyond the caller's size
// keep their defaults.
PictureOptions picture_options(const dg_options* given) {
  // Defaults first, then at most the caller's size bytes over them: a caller whose struct ends
  // after picture_size passes 40 (size plus nine int32 members), so the last four members keep
  // their defaults, and a larger newer struct is cut at sizeof(dg_options).
  dg_options options;
  dg_options_init(&options);
  if (given != nullptr) {
    require(given->size >= sizeof given->size, "the options' size member is too small");
    std::memcpy(&options, given, std::min<size_t>(given->size, sizeof options));
    options.size = sizeof options;
  }
  // The checks run on the merged record, so a member beyond the caller's size is checked at its
  // default.
  require(options.style >= DG_STYLE_KAVREL && options.style <= DG_STYLE_WHITE, "style must be 0..3");
  require(options.picture_size >= 1 && options.picture_size <= largest_picture_size,
          "picture_size must be 1..8192");
  require(options.uvtt_pixels_per_cell >= fewest_scene_pixels_per_cell &&
              options.uvtt_pixels_per_cell <= most_scene_pixels_per_cell,
          "uvtt_pixels_per_cell must be 20..256");
  PictureOptions result;
  result.map = {.style = options.style,
                .grid = options.grid != 0,
                .area_numbers = options.area_numbers != 0,
                .block_walls = options.block_walls != 0,
                .flavour_walls = options.flavour_walls != 0,
                .line_walls = options.line_walls != 0,
                .grain = options.grain != 0,
                .furniture = options.furniture != 0,
                .player_map = options.player_map != 0};
  result.size = options.picture_size;
  result.scene = {.secret_doors_as_portals = options.uvtt_secret_doors != 0,
                  .pixels_per_cell = options.uvtt_pixels_per_cell,
                  .game_master_picture = options.uvtt_game_master_picture != 0};
  return result;
}

// The number a C caller passed as an enum. A C caller may pass any int, and
// a C++ enum without a fixed type must not hold values outside its range,
// so the value is read as the int it is.
template <class Enum>
int32_t number_of(Enum value) {
  // Copying the bytes avoids loading an out-of-range value as the enum type; the static_assert
  // stops the build if the enum's size differs from int32_t.
  int32_t number;
  static_assert(sizeof number == sizeof value);
  std::memcpy(&number, &value, sizeof number);
  return number;
}

// Whose errors the calls on a generator, map or steps handle report: the
// generator's, whose data each handle shares.
template <class Handle>
GeneratorData* data_of(const Handle* handle) {
  return handle != nullptr ? handle->data.get() : nullptr;
}

// Copies record into the caller's record at out, of size bytes, as far as
// size covers it, so that a caller built against an older, shorter record
// gets the members it knows; the copy's size member says size.
template <class Record>
void give_covered(const Record& record, void* out, uint32_t size) {
  // The record is copied up to the smaller size, then the caller's size overwrites the copied size
  // member: a 12-byte dg_door gets size, x and y, and its size reads 12.
  require(size >= sizeof size, "the record's size member is too small");
  std::memcpy(out, &record, std::min<size_t>(size, sizeof(Record)));
  std::memcpy(out, &size, sizeof size);
}

// Gives record index of the map's records as give_covered does, at out's
// own size.
template <class Record>
int give_record(const dg_map* map, std::vector<Record> dg_map::*records, int index, Record* out) {
  return guarded(data_of(map), [&] {
    // out is checked here before its size member is read below, so a NULL out gives
    // DG_ERR_ARGUMENT.
    require(map != nullptr && out != nullptr, "the map or the record pointer is NULL");
    const std::vector<Record>& list = map->*records;
    require(index >= 0 && static_cast<size_t>(index) < list.size(), "the record index is out of range");
    give_covered(list[static_cast<size_t>(index)], out, out->size);
    return DG_OK;
  });
}

// Gives records first .. first + count - 1 of list one after the other at
// out, record_size bytes apart, each as give_covered does.
template <class Record>
int give_records(const std::vector<Record>& list, int first, int count, void* out, size_t record_size) {
  // The sum is taken in size_t, so it cannot wrap; with four records, first 3 and count 2 need
  // five and are refused, while first 4 and count 0 copy nothing.
  require(first >= 0 && count >= 0 && static_cast<size_t>(first) + static_cast<size_t>(count) <= list.size(),
          "the records asked for are out of range");
  require(out != nullptr || count == 0, "the record pointer is NULL");
  // It is written into each record's 32-bit size member.
  require(record_size <= UINT32_MAX, "the record size is too large");
  auto* at = static_cast<unsigned char*>(out);
  // A record_size below four is refused by give_covered at the first record; one larger than this
  // struct leaves the rest of each slot untouched.
  for (size_t i = 0; i < static_cast<size_t>(count); ++i)
    give_covered(list[static_cast<size_t>(first) + i], at + i * record_size, static_cast<uint32_t>(record_size));
  return DG_OK;
}

int give_bytes(std::string_view bytes, dg_buffer* out) {
  // The extra zeroed byte lets JSON and text be read as a C string; empty bytes still give a
  // one-byte buffer of length 0. malloc matches the std::free in dg_buffer_free.
  out->data = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
  if (out->data == nullptr) throw std::bad_alloc();
  std::memcpy(out->data, bytes.data(), bytes.size());
  out->data[bytes.size()] = 0;  // text stays a C string
  out->length = bytes.size();
  return DG_OK;
}

// The bytes make() gives while the engine is locked and holds map's level
// (built again when another was built since), into out.
template <class Make>
int give_held_output(dg_map& map, dg_buffer* out, Make make) {
  // The lock is held until give_bytes returns, so no other call builds a different level between
  // hold_level and make.
  const auto lock = lock_engine();
  hold_level(*map.data, map.built, map.seed, map.asked_level);
  return give_bytes(make(), out);
}

// The picture of map with options (NULL: the map's own), drawn while the
// engine holds the map's level, handed to make (PNG bytes, the scene's text).
template <class Make>
int give_picture_output(dg_map* map, const dg_options* options, dg_buffer* out, Make make) {
  // Once both are non-NULL, out is emptied, so a failure in the option checks or the drawing
  // leaves an empty buffer that dg_buffer_free handles.
  require(map != nullptr && out != nullptr, "the map or the buffer is NULL");
  *out = dg_buffer{nullptr, 0};
  const PictureOptions chosen = options != nullptr ? picture_options(options) : map->options;
  return give_held_output(*map, out, [&] {
    // Drawn before make runs, so the PNG export and the scene's picture both see this drawing.
    draw_held_picture(map->built, chosen.map, chosen.size);
    return make(chosen);
  });
}

}  // namespace

extern "C" {

const char* dg_version(void) { return program_version(); }

int dg_maps_revision(void) { return maps_revision; }

// NULL is ignored. picture_size and the two scene switches have fixed defaults here; the other
// switches take MapOptions' own defaults.
void dg_options_init(dg_options* options) {
  if (options == nullptr) return;
  const MapOptions defaults;
  *options = dg_options{.size = sizeof(dg_options),
                        .style = defaults.style,
                        .grid = defaults.grid,
                        .area_numbers = defaults.area_numbers,
                        .block_walls = defaults.block_walls,
                        .flavour_walls = defaults.flavour_walls,
                        .line_walls = defaults.line_walls,
                        .grain = defaults.grain,
                        .furniture = defaults.furniture,
                        .picture_size = 896,
                        .uvtt_secret_doors = 0,
                        .player_map = defaults.player_map,
                        .uvtt_pixels_per_cell = default_scene_pixels_per_cell,
                        .uvtt_game_master_picture = 0};
}

int dg_open(const char* folder, dg_generator** generator) {
  // Cleared before anything can fail; with no generator yet, failures reach only
  // dg_last_error(NULL).
  if (generator != nullptr) *generator = nullptr;
  return guarded(nullptr, [&] {
    require(generator != nullptr, "the generator pointer is NULL");
    // Resolving the folder and making the GeneratorData happen outside the lock; only handing the
    // data to the shared engine needs it.
    auto data = std::make_shared<GeneratorData>(program_folder_of(folder));
    {
      const auto lock = lock_engine();
      use_engine_for(*data);
    }
    *generator = new dg_generator{std::move(data)};
    return DG_OK;
  });
}

void dg_close(dg_generator* generator) { delete generator; }

const char* dg_last_error(const dg_generator* generator) {
  // Failures on a generator's maps and steps are reported through the same data, so this message
  // covers them too.
  return generator != nullptr ? generator->data->last_error.c_str() : thread_error.c_str();
}

int dg_generate(dg_generator* generator, uint32_t seed, int level, const dg_options* options, dg_map** map) {
  if (map != nullptr) *map = nullptr;
  GeneratorData* data = data_of(generator);
  return guarded(data, [&] {
    require(generator != nullptr && map != nullptr, "the generator or the map pointer is NULL");
    require(level >= 0, "the level must be 0 (the random choice) or a level record's number");
    // Options are checked before the lock, so a bad record fails without waiting for another
    // thread's build.
    const PictureOptions chosen = picture_options(options);
    const auto lock = lock_engine();
    // The build and the snapshot share one lock, so the snapshot reads the engine while it still
    // holds this level; the caller owns the result and frees it with dg_map_free.
    const BuiltLevel built = build_level_for(*data, seed, level);
    *map = snapshot_held_level(generator->data, seed, level, built, chosen).release();
    return DG_OK;
  });
}

void dg_map_free(dg_map* map) { delete map; }

int dg_map_info_get(const dg_map* map, dg_map_info* info) {
  return guarded(data_of(map), [&] {
    require(map != nullptr && info != nullptr, "the map or the info pointer is NULL");
    // Maps are square, so width and height are both the side; level is the built one, so a request
    // for 0 reports the level chosen.
    give_covered(dg_map_info{.size = sizeof(dg_map_info),
                        .seed = map->seed,
                        .level = map->built.level,
                        .width = map->side,
                        .height = map->side,
                        .area_count = static_cast<int32_t>(map->areas.size()),
                        .door_count = static_cast<int32_t>(map->doors.size()),
                        .portal_count = static_cast<int32_t>(map->portals.size()),
                        .furniture_count = static_cast<int32_t>(map->furniture.size()),
                        .digest = map->digest},
                 info, info->size);
    return DG_OK;
  });
}

int dg_map_layer(const dg_map* map, dg_layer layer, uint8_t* out, size_t len, size_t row_stride) {
  const int32_t layer_number = number_of(layer);
  return guarded(data_of(map), [&] {
    require(map != nullptr && out != nullptr, "the map or the buffer is NULL");
    require(layer_number >= DG_LAYER_BLOCK && layer_number <= DG_LAYER_DOOR, "no such layer");
    const size_t side = static_cast<size_t>(map->side);
    const size_t stride = row_stride == 0 ? side : row_stride;
    require(stride >= side, "the row stride is smaller than the map's width");
    // The last row needs only side bytes: side 40 with stride 64 needs 39 * 64 + 40 = 2536 bytes,
    // not 2560.
    const size_t needed = (side - 1) * stride + side;
    if (len < needed)
      throw BufferError(format_text("the layer needs %zu bytes, the buffer holds %zu", needed, len));
    const uint8_t* cells = map->layers[static_cast<size_t>(layer_number)].data();
    // The stored layer is packed, side bytes per row; the padding bytes between rows in out are
    // left untouched.
    for (size_t y = 0; y < side; ++y) std::memcpy(out + y * stride, cells + y * side, side);
    return DG_OK;
  });
}

int dg_map_area(const dg_map* map, int index, dg_area* out) {
  return give_record(map, &dg_map::areas, index, out);
}

int dg_map_door(const dg_map* map, int index, dg_door* out) {
  return give_record(map, &dg_map::doors, index, out);
}

int dg_map_portal(const dg_map* map, int index, dg_portal* out) {
  return give_record(map, &dg_map::portals, index, out);
}

int dg_map_furniture(const dg_map* map, int index, dg_furniture* out) {
  return give_record(map, &dg_map::furniture, index, out);
}

int dg_map_records(const dg_map* map, dg_record_kind kind, int first, int count, void* out, size_t record_size) {
  const int32_t kind_number = number_of(kind);
  return guarded(data_of(map), [&] {
    require(map != nullptr, "the map is NULL");
    switch (kind_number) {
      case DG_RECORD_AREA: return give_records(map->areas, first, count, out, record_size);
      case DG_RECORD_DOOR: return give_records(map->doors, first, count, out, record_size);
      case DG_RECORD_PORTAL: return give_records(map->portals, first, count, out, record_size);
      case DG_RECORD_FURNITURE: return give_records(map->furniture, first, count, out, record_size);
    }
    throw ArgumentError("no such record kind");
  });
}

int dg_map_json(dg_map* map, dg_buffer* out) {
  return guarded(data_of(map), [&] {
    require(map != nullptr && out != nullptr, "the map or the buffer is NULL");
    *out = dg_buffer{nullptr, 0};
    // The lock is taken because making the JSON may need the engine to build this map's level
    // again.
    const auto lock = lock_engine();
    return give_bytes(map_json_of(*map), out);
  });
}

int dg_map_text(dg_map* map, dg_buffer* out) {
  return guarded(data_of(map), [&] {
    require(map != nullptr && out != nullptr, "the map or the buffer is NULL");
    *out = dg_buffer{nullptr, 0};
    // ascii_map_text runs under the lock once the engine holds this map's level.
    return give_held_output(*map, out, ascii_map_text);
  });
}

int dg_map_png(dg_map* map, const dg_options* options, dg_buffer* out) {
  return guarded(data_of(map), [&] {
    // The options matter only for the drawing; the PNG is the picture just drawn.
    return give_picture_output(map, options, out, [](const PictureOptions&) { return std::string(png_bytes(export_picture).view()); });
  });
}

int dg_map_uvtt(dg_map* map, const dg_options* options, dg_buffer* out) {
  return guarded(data_of(map), [&] {
    return give_picture_output(map, options, out,
                               [](const PictureOptions& chosen) { return uvtt_text(chosen.scene); });
  });
}

int dg_steps_begin(dg_generator* generator, uint32_t seed, int level, const dg_options* options,
                   dg_steps** steps) {
  if (steps != nullptr) *steps = nullptr;
  GeneratorData* data = data_of(generator);
  return guarded(data, [&] {
    require(generator != nullptr && steps != nullptr, "the generator or the steps pointer is NULL");
    require(level >= 0, "the level must be 0 (the random choice) or a level record's number");
    // Owned here until everything succeeds, so a throw from picture_options or the build frees it.
    auto made = std::make_unique<dg_steps>();
    made->data = generator->data;
    made->options = picture_options(options);
    const auto lock = lock_engine();
    made->stepped = begin_stepped_level_for(*data, seed, level);
    *steps = made.release();
    return DG_OK;
  });
}

int dg_steps_next(dg_steps* steps) {
  return guarded(data_of(steps), [&] {
    require(steps != nullptr, "the steps pointer is NULL");
    // Finished steps are not an error here: nothing happens and DG_OK is returned.
    if (steps->finished) return DG_OK;
    const auto lock = lock_engine();
    step_level_for(*steps->data, steps->stepped);
    return DG_OK;
  });
}

int dg_steps_info_get(const dg_steps* steps, dg_step_info* info) {
  return guarded(data_of(steps), [&] {
    require(steps != nullptr && info != nullptr, "the steps or the info pointer is NULL");
    const SteppedLevel& stepped = steps->stepped;
    give_covered(dg_step_info{.size = sizeof(dg_step_info),
                              .level = stepped.built.level,
                              .step = stepped.step,
                              .step_count = stepped.step_count,
                              .area_count = stepped.area_count,
                              .finished = steps->finished ? 1 : 0},
                 info, info->size);
    return DG_OK;
  });
}

int dg_steps_png(dg_steps* steps, const dg_options* options, dg_buffer* out) {
  return guarded(data_of(steps), [&] {
    require(steps != nullptr && out != nullptr, "the steps or the buffer is NULL");
    require(!steps->finished, "the steps are finished: the map has the picture");
    *out = dg_buffer{nullptr, 0};
    const PictureOptions chosen = options != nullptr ? picture_options(options) : steps->options;
    const auto lock = lock_engine();
    // Drawn and exported under the one lock, so no other build replaces the working state in
    // between.
    draw_stepped_picture(*steps->data, steps->stepped, chosen.map, chosen.size);
    return give_bytes(png_bytes(export_picture).view(), out);
  });
}

int dg_steps_finish(dg_steps* steps, dg_map** map) {
  if (map != nullptr) *map = nullptr;
  return guarded(data_of(steps), [&] {
    require(steps != nullptr && map != nullptr, "the steps or the map pointer is NULL");
    require(!steps->finished, "the steps are finished already");
    // The snapshot gets the begin options, so the map matches dg_generate's for the same seed,
    // level and options.
    const auto lock = lock_engine();
    const SteppedLevel& stepped = steps->stepped;
    // finished is set only after this returns, so a failure leaves the steps unfinished; stepped
    // is a reference, so seed and asked_level are read after the finish.
    const BuiltLevel built = finish_stepped_level_for(*steps->data, steps->stepped);
    steps->finished = true;
    *map = snapshot_held_level(steps->data, stepped.seed, stepped.asked_level, built, steps->options).release();
    return DG_OK;
  });
}

void dg_steps_free(dg_steps* steps) { delete steps; }

// Frees with std::free to match give_bytes's malloc, then empties the buffer so a second call
// frees nothing.
void dg_buffer_free(dg_buffer* buffer) {
  if (buffer == nullptr) return;
  std::free(buffer->data);
  *buffer = dg_buffer{nullptr, 0};
}

}  // extern "C"
