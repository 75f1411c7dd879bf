/* The C library through its header alone, as a C program uses it:
 * maps agree with the seed catalogue of the command line, bad arguments
 * give their codes and messages, a level that cannot be built is an error
 * after which the next call works, a map outlives later generations and
 * its generator, records come alike one by one and in one call, step mode
 * ends in the map of the seed, a process forked during another thread's
 * build works, and the library leaves the data folders as they were.
 *
 * Arguments: the program folder, a program folder whose level 3 cannot be
 * built, the seed catalogue file. */
#include <dirent.h>
#include <inttypes.h>
#include <pthread.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dungen.h"

static int failures = 0;

/* Counts failed checks over the whole run, and main's exit code is 1 when it is non-zero. CHECK
   does not return or jump, so code after a failed check still runs; where that code would use a
   NULL pointer, the caller tests it separately. The do/while (0) wrapper makes the macro act as
   one statement, even after an if without braces. */
#define CHECK(condition, ...)                                       \
  do {                                                              \
    if (!(condition)) {                                             \
      ++failures;                                                   \
      fprintf(stderr, "%s:%d: %s: ", __FILE__, __LINE__, #condition); \
      fprintf(stderr, __VA_ARGS__);                                 \
      fputc('\n', stderr);                                          \
    }                                                               \
  } while (0)

/* The catalogue's digest: FNV-1a over every cell's block, area kind, area
   number, furniture and furniture state, x outer and y inner. */
static uint64_t layer_digest(const dg_map* map, int side) {
  /* The order in which each cell's five bytes enter the hash; any other order gives other digests,
     and then no catalogue line would match. */
  static const dg_layer order[] = {DG_LAYER_BLOCK, DG_LAYER_AREA_KIND, DG_LAYER_AREA, DG_LAYER_FURNITURE,
                                   DG_LAYER_FURNITURE_STATE};
  /* One buffer per layer, each side * side bytes. */
  uint8_t* layers[5];
  for (int i = 0; i < 5; ++i) {
    layers[i] = malloc((size_t)side * side);
    /* Stride 0 is taken here to pack rows side bytes apart, which is what the index y * side + x
       below relies on. Return codes are not checked, so a failed copy shows up only as a digest
       mismatch. */
    dg_map_layer(map, order[i], layers[i], (size_t)side * side, 0);
  }
  /* These are the 64-bit FNV offset basis and prime. Each byte is XORed in and then multiplied, so
     each cell adds five rounds, taken in the order of the order array. */
  uint64_t digest = 14695981039346656037ull;
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y)
      for (int i = 0; i < 5; ++i) {
        digest ^= layers[i][y * side + x];
        digest *= 1099511628211ull;
      }
  for (int i = 0; i < 5; ++i) free(layers[i]);
  return digest;
}

/* Setting size to sizeof info tells the library how much of the struct this caller has. The return
   code is ignored, so on failure every member but size stays zero. */
static dg_map_info info_of(const dg_map* map) {
  dg_map_info info = {sizeof info};
  dg_map_info_get(map, &info);
  return info;
}

/* Every fifth catalogue line is built again through the library. */
static void maps_match_the_catalogue(dg_generator* gen, const char* catalogue) {
  FILE* file = fopen(catalogue, "r");
  CHECK(file != NULL, "cannot read %s", catalogue);
  if (file == NULL) return;
  char line[512];
  int number = 0, checked = 0;
  while (fgets(line, sizeof line, file) != NULL) {
    unsigned seed;
    int level, areas, portals;
    char digest_text[17];
    /* The || short-circuits, so comment lines do not advance number. Only non-comment lines are
       counted, and the 1st, 6th, 11th and so on of them are checked. A line that then fails to
       parse is skipped without counting as checked. */
    if (line[0] == '#' || number++ % 5 != 0) continue;
    /* The portals and digest fields are looked up by their keyword, because other text may lie
       between the areas count and them. */
    const char* tail = strstr(line, "portals ");
    if (sscanf(line, "seed %u level %d areas %d", &seed, &level, &areas) != 3 || tail == NULL ||
        sscanf(tail, "portals %d digest %16s", &portals, digest_text) != 2)
      continue;
    dg_map* map = NULL;
    const int code = dg_generate(gen, seed, level, NULL, &map);
    CHECK(code == DG_OK, "seed %u level %d: %d %s", seed, level, code, dg_last_error(gen));
    if (code != DG_OK) continue;
    const dg_map_info info = info_of(map);
    char digest[17];
    /* The digest is printed as 16 zero-padded lowercase hex digits, so a plain strcmp compares it
       with the catalogue's text. */
    snprintf(digest, sizeof digest, "%016" PRIx64, info.digest);
    CHECK(strcmp(digest, digest_text) == 0, "seed %u level %d: digest %s, catalogue %s", seed, level, digest,
          digest_text);
    /* The digest is recomputed from the copied layers, with width as the side. That relies on the
       map being square, which the next check asserts. */
    CHECK(layer_digest(map, info.width) == info.digest, "seed %u level %d: the layers give another digest", seed,
          level);
    CHECK(info.level == level && info.seed == seed && info.width == info.height, "seed %u level %d", seed, level);
    CHECK(info.area_count == areas && info.portal_count == portals, "seed %u level %d: %d areas, %d portals", seed,
          level, info.area_count, info.portal_count);
    dg_map_free(map);
    ++checked;
  }
  fclose(file);
  CHECK(checked >= 8, "only %d catalogue lines checked", checked);
}

static int contains(const char* text, const char* part) { return strstr(text, part) != NULL; }

/* A call's code and the message it left for the thread. */
static void expect_refusal(const char* what, int code, int expected, const char* message) {
  CHECK(code == expected, "%s: code %d", what, code);
  CHECK(contains(dg_last_error(NULL), message), "%s: message \"%s\"", what, dg_last_error(NULL));
}

static void bad_arguments_are_refused(dg_generator* gen) {
  dg_map *map = NULL, *refused = NULL;
  /* A valid level 3 map, used by all the map-level refusals below. */
  CHECK(dg_generate(gen, 1, 3, NULL, &map) == DG_OK, "%s", dg_last_error(gen));
  const dg_map_info info = info_of(map);
  const size_t cells = (size_t)info.width * info.height;
  uint8_t* layer = malloc(cells);
  /* zero_size has size 0, so the library has no members to read from it. Each other option set
     starts from the defaults, with exactly one member put out of range. */
  dg_options zero_size = {0}, bad_style, bad_size, bad_grid;
  dg_options_init(&bad_style);
  dg_options_init(&bad_size);
  dg_options_init(&bad_grid);
  /* 19 is one below the 20..256 range the library demands. */
  bad_grid.uvtt_pixels_per_cell = 19;
  bad_style.style = 7;
  bad_size.picture_size = 0;
  /* area has size 0, while door is given its full size. */
  dg_area area = {0};
  dg_door door = {sizeof door};
  /* Left uninitialised, because it only goes to calls that are expected to refuse. */
  dg_buffer buffer;

  expect_refusal("level outside the data", dg_generate(gen, 1, 200, NULL, &refused), DG_ERR_LEVEL,
                 "level 200 is not in the game data");
  expect_refusal("negative level", dg_generate(gen, 1, -1, NULL, &refused), DG_ERR_ARGUMENT, "level must be 0");
  expect_refusal("no generator", dg_generate(NULL, 1, 3, NULL, &refused), DG_ERR_ARGUMENT, "NULL");
  expect_refusal("options without size", dg_generate(gen, 1, 3, &zero_size, &refused), DG_ERR_ARGUMENT, "size");
  expect_refusal("style", dg_generate(gen, 1, 3, &bad_style, &refused), DG_ERR_ARGUMENT, "style must be 0..3");
  expect_refusal("picture size", dg_map_png(map, &bad_size, &buffer), DG_ERR_ARGUMENT,
                 "picture_size must be 1..8192");
  expect_refusal("scene grid", dg_map_uvtt(map, &bad_grid, &buffer), DG_ERR_ARGUMENT,
                 "uvtt_pixels_per_cell must be 20..256");
  /* cells - 1 is one byte too few for a whole layer. */
  expect_refusal("small buffer", dg_map_layer(map, DG_LAYER_BLOCK, layer, cells - 1, 0), DG_ERR_BUFFER,
                 "the layer needs");
  /* A stride of width - 1 is shorter than one row. */
  expect_refusal("short stride", dg_map_layer(map, DG_LAYER_BLOCK, layer, cells, (size_t)info.width - 1),
                 DG_ERR_ARGUMENT, "row stride");
  expect_refusal("no such layer", dg_map_layer(map, (dg_layer)9, layer, cells, 0), DG_ERR_ARGUMENT,
                 "no such layer");
  expect_refusal("record without size", dg_map_area(map, 0, &area), DG_ERR_ARGUMENT, "size member");
  /* Starting at 1 and asking for door_count records reaches one past the last index. */
  expect_refusal("records past the end", dg_map_records(map, DG_RECORD_DOOR, 1, info.door_count, &door, sizeof door),
                 DG_ERR_ARGUMENT, "records asked for are out of range");
  expect_refusal("negative first record", dg_map_records(map, DG_RECORD_DOOR, -1, 1, &door, sizeof door),
                 DG_ERR_ARGUMENT, "records asked for are out of range");
  /* A record size of 2 cannot even hold the uint32_t size member that each record starts with. */
  expect_refusal("records without size", dg_map_records(map, DG_RECORD_DOOR, 0, 1, &door, 2), DG_ERR_ARGUMENT,
                 "size member is too small");
  expect_refusal("no such record kind", dg_map_records(map, (dg_record_kind)7, 0, 1, &door, sizeof door),
                 DG_ERR_ARGUMENT, "no such record kind");
  expect_refusal("record index", dg_map_door(map, info.door_count, &door), DG_ERR_ARGUMENT,
                 "index is out of range");
  /* refused must still be NULL after every refused dg_generate above. */
  CHECK(refused == NULL, "a refused generation gave a map");
  /* The last refusal came from dg_map_door on a map of gen, and dg_last_error(gen) still reports
     it. */
  CHECK(contains(dg_last_error(gen), "index is out of range"), "the generator keeps its last error: %s",
        dg_last_error(gen));
  free(layer);
  dg_map_free(map);

  /* The non-NULL starting value lets the next check prove that a failed dg_open writes NULL. The
     pointer is never dereferenced. */
  dg_generator* none = (dg_generator*)1;
  expect_refusal("a folder without data", dg_open("/nonexistent/folder", &none), DG_ERR_DATA, "holds no game data");
  CHECK(none == NULL, "a refused open gave a generator");
}

/* A caller built against an older, shorter record gets the members its size
   covers, and nothing past them is written. */
static void a_shorter_record_gets_what_it_covers(dg_generator* gen) {
  dg_map* map = NULL;
  /* Seed 5 at level 6 is used because it must have at least one furniture record. */
  CHECK(dg_generate(gen, 5, 6, NULL, &map) == DG_OK, "%s", dg_last_error(gen));
  const dg_map_info info = info_of(map);
  CHECK(info.furniture_count > 0, "the map has no furniture");
  /* shorter declares only the bytes before lock. lock is preset to -7 so the check can show the
     library did not write it, and that size came back unchanged. */
  dg_furniture whole = {sizeof whole}, shorter = {offsetof(dg_furniture, lock)};
  shorter.lock = -7;
  CHECK(dg_map_furniture(map, 0, &whole) == DG_OK && dg_map_furniture(map, 0, &shorter) == DG_OK, "%s",
        dg_last_error(gen));
  CHECK(shorter.size == offsetof(dg_furniture, lock) && shorter.lock == -7, "size %u, lock %d", shorter.size,
        shorter.lock);
  CHECK(shorter.x == whole.x && shorter.y == whole.y && shorter.area == whole.area, "the covered members differ");
  dg_map_free(map);
}

/* Each wrapper adapts a typed one-record call to a void* output, so the table below can hold all
   four kinds side by side. */
typedef int (*one_record_call)(const dg_map*, int, void*);
static int one_area(const dg_map* map, int index, void* out) { return dg_map_area(map, index, out); }
static int one_door(const dg_map* map, int index, void* out) { return dg_map_door(map, index, out); }
static int one_portal(const dg_map* map, int index, void* out) { return dg_map_portal(map, index, out); }
static int one_furniture(const dg_map* map, int index, void* out) { return dg_map_furniture(map, index, out); }

/* The records of one dg_map_records call are those of the one-record calls,
   byte for byte; at a caller's shorter size they lie that size apart, each
   with the members the size covers, and nothing past them is written. */
static void records_come_in_one_call(dg_generator* gen) {
  dg_map* map = NULL;
  CHECK(dg_generate(gen, 5, 6, NULL, &map) == DG_OK, "%s", dg_last_error(gen));
  const dg_map_info info = info_of(map);
  const struct {
    dg_record_kind kind;
    int count;
    size_t size;
    one_record_call one;
  } kinds[] = {{DG_RECORD_AREA, info.area_count, sizeof(dg_area), one_area},
               {DG_RECORD_DOOR, info.door_count, sizeof(dg_door), one_door},
               {DG_RECORD_PORTAL, info.portal_count, sizeof(dg_portal), one_portal},
               {DG_RECORD_FURNITURE, info.furniture_count, sizeof(dg_furniture), one_furniture}};
  for (size_t k = 0; k < sizeof kinds / sizeof kinds[0]; ++k) {
    CHECK(kinds[k].count > 0, "kind %d: the map has none", kinds[k].kind);
    /* all gets count records at the full size; one gets a single record. */
    unsigned char* all = malloc((size_t)kinds[k].count * kinds[k].size);
    unsigned char* one = malloc(kinds[k].size);
    CHECK(dg_map_records(map, kinds[k].kind, 0, kinds[k].count, all, kinds[k].size) == DG_OK, "%s",
          dg_last_error(gen));
    for (int i = 0; i < kinds[k].count; ++i) {
      /* Each record starts zeroed, with its size member set the way {sizeof x} would set it. The
         one-record call then fills the record, and it is compared byte for byte with the matching
         slot of all. */
      memset(one, 0, kinds[k].size);
      const uint32_t size = (uint32_t)kinds[k].size;
      memcpy(one, &size, sizeof size);
      CHECK(kinds[k].one(map, i, one) == DG_OK, "%s", dg_last_error(gen));
      CHECK(memcmp(one, all + (size_t)i * kinds[k].size, kinds[k].size) == 0, "kind %d record %d differs",
            kinds[k].kind, i);
    }
    /* Asking for zero records starting at count, with no output buffer, must succeed. */
    CHECK(dg_map_records(map, kinds[k].kind, kinds[k].count, 0, NULL, kinds[k].size) == DG_OK, "none asked: %s",
          dg_last_error(gen));
    free(all);
    free(one);
  }

  /* The neighbour lists are one array in area order, as the header promises. */
  const dg_neighbour* next_neighbours = NULL;
  const int32_t* next_secret = NULL;
  for (int i = 0; i < info.area_count; ++i) {
    dg_area area = {sizeof area};
    dg_map_area(map, i, &area);
    /* Area i's lists must start where area i - 1's ended. For example, if area 0 has 3 neighbours
       at p, area 1's list must begin at p + 3. */
    CHECK(i == 0 || (area.neighbours == next_neighbours && area.secret_neighbours == next_secret),
          "area %d's lists do not follow the previous area's", area.number);
    next_neighbours = area.neighbours + area.neighbour_count;
    next_secret = area.secret_neighbours + area.secret_neighbour_count;
  }

  const size_t shorter = offsetof(dg_furniture, lock);
  const int count = info.furniture_count - 1;
  /* The records start at index 1 and are laid out shorter bytes apart, with one extra byte at the
     end. That byte is set to 0xAB so the check after the call shows whether anything past the
     records was written. */
  unsigned char* packed = malloc((size_t)count * shorter + 1);
  packed[(size_t)count * shorter] = 0xAB;
  CHECK(dg_map_records(map, DG_RECORD_FURNITURE, 1, count, packed, shorter) == DG_OK, "%s", dg_last_error(gen));
  for (int i = 0; i < count; ++i) {
    dg_furniture whole = {sizeof whole}, given;
    dg_map_furniture(map, 1 + i, &whole);
    /* Only shorter bytes are copied, so given's members from lock onward stay uninitialised. Only
       members before lock are compared. */
    memcpy(&given, packed + (size_t)i * shorter, shorter);
    CHECK(given.size == shorter && given.x == whole.x && given.y == whole.y && given.area == whole.area &&
              strcmp(given.state, whole.state) == 0,
          "shorter furniture record %d", 1 + i);
  }
  CHECK(packed[(size_t)count * shorter] == 0xAB, "a byte past the records was written");
  free(packed);
  dg_map_free(map);
}

/* The player's picture leaves out what only the game master may see, and
   a caller built before the option existed (a shorter dg_options) gets the
   game master's picture. */
static void the_players_picture_is_its_own(dg_generator* gen) {
  dg_map* map = NULL;
  CHECK(dg_generate(gen, 11, 8, NULL, &map) == DG_OK, "%s", dg_last_error(gen));
  dg_options player, older;
  dg_options_init(&player);
  dg_options_init(&older);
  player.player_map = 1;
  older.player_map = 1;
  /* player_map is set to 1 but lies past the declared size, so the library must ignore it and draw
     the game master's picture. */
  older.size = offsetof(dg_options, player_map);
  dg_buffer master = {0}, players = {0}, from_older = {0};
  CHECK(dg_map_png(map, NULL, &master) == DG_OK && dg_map_png(map, &player, &players) == DG_OK &&
            dg_map_png(map, &older, &from_older) == DG_OK,
        "%s", dg_last_error(gen));
  /* The pictures must differ either in length or, at equal length, in their bytes. */
  CHECK(players.length != master.length || memcmp(players.data, master.data, master.length) != 0,
        "the player's picture equals the game master's");
  CHECK(from_older.length == master.length && memcmp(from_older.data, master.data, master.length) == 0,
        "an older caller's options did not give the game master's picture");
  dg_buffer_free(&master);
  dg_buffer_free(&players);
  dg_buffer_free(&from_older);
  dg_map_free(map);
}

static int same_bytes(const dg_buffer* a, const dg_buffer* b) {
  return a->length == b->length && memcmp(a->data, b->data, a->length) == 0;
}

/* A map's layers, its picture and its scene stay what they were after
   other generations and after its generator is closed; its JSON, first
   asked for then, is the JSON of the same level asked for at once. */
static void a_map_outlives_later_generations(const char* folder) {
  dg_generator* gen = NULL;
  dg_map *first = NULL, *second = NULL, *again = NULL;
  dg_buffer png_before, png_after, scene_before, scene_after, json, json_at_once;
  dg_options options;
  dg_options_init(&options);
  /* grain and a 256 picture size make the first PNG depend on these options. The same options are
     used again when the map is rebuilt further down. */
  options.grain = 1;
  options.picture_size = 256;
  CHECK(dg_open(folder, &gen) == DG_OK, "%s", dg_last_error(NULL));
  CHECK(dg_generate(gen, 11, 0, &options, &first) == DG_OK, "%s", dg_last_error(gen));
  const dg_map_info info = info_of(first);
  const size_t cells = (size_t)info.width * info.height;
  uint8_t* before = malloc(cells);
  uint8_t* after = malloc(cells);
  /* The area layer is saved before a second generation runs and before the generator is closed. */
  dg_map_layer(first, DG_LAYER_AREA, before, cells, 0);
  CHECK(dg_map_png(first, NULL, &png_before) == DG_OK, "%s", dg_last_error(gen));
  CHECK(dg_map_uvtt(first, NULL, &scene_before) == DG_OK, "%s", dg_last_error(gen));
  CHECK(dg_generate(gen, 12, 0, NULL, &second) == DG_OK, "%s", dg_last_error(gen));
  /* Closes the generator while first and second are still alive. Everything after this point reads
     first without a generator. */
  dg_close(gen);
  dg_map_layer(first, DG_LAYER_AREA, after, cells, 0);
  CHECK(memcmp(before, after, cells) == 0, "the layer changed");
  /* After dg_close the messages are read per thread, since gen no longer exists. */
  CHECK(dg_map_png(first, NULL, &png_after) == DG_OK, "%s", dg_last_error(NULL));
  CHECK(dg_map_uvtt(first, NULL, &scene_after) == DG_OK, "%s", dg_last_error(NULL));
  /* The PNG file signature is the fixed 8 bytes shown. */
  CHECK(png_before.length > 8 && memcmp(png_before.data, "\x89PNG\r\n\x1a\n", 8) == 0, "not a PNG");
  CHECK(png_before.length == png_after.length && memcmp(png_before.data, png_after.data, png_before.length) == 0,
        "the picture (with grain) changed");
  CHECK(scene_before.length == scene_after.length &&
            memcmp(scene_before.data, scene_after.data, scene_before.length) == 0,
        "the scene changed");
  CHECK(dg_map_json(first, &json) == DG_OK && contains((const char*)json.data, "\"seed\": 11"), "JSON");
  /* Reopens into gen and rebuilds seed 11 with the same options, so the JSON made straight away
     can be compared with the one first asked for after the close. */
  CHECK(dg_open(folder, &gen) == DG_OK && dg_generate(gen, 11, 0, &options, &again) == DG_OK &&
            dg_map_json(again, &json_at_once) == DG_OK,
        "%s", dg_last_error(gen));
  CHECK(same_bytes(&json, &json_at_once), "the JSON asked for later differs");
  dg_close(gen);
  dg_buffer* buffers[] = {&png_before, &png_after, &scene_before, &scene_after, &json, &json_at_once};
  for (size_t i = 0; i < 6; ++i) dg_buffer_free(buffers[i]);
  free(before);
  free(after);
  dg_map_free(first);
  /* second outlived its closed generator too, and is freed only now. */
  dg_map_free(second);
  dg_map_free(again);
}

/* Step mode ends in the map of the seed. Each seed is stepped some way
   (none, part, all), with pictures of the working state and another
   generation between the steps (the steps are then made again), and
   finished: the map has dg_generate's digest, picture and JSON. */
static void steps_end_in_the_map_of_the_seed(dg_generator* gen) {
  dg_options options;
  dg_options_init(&options);
  options.picture_size = 256;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    /* Seeds 1 to 8 use level 0. Later seeds cycle through the table by seed % 4: seed 9 gives 4,
       10 gives 6, 11 gives 8, and 12 gives 3. */
    const int level = seed <= 8 ? 0 : (int[]){3, 4, 6, 8}[seed % 4];
    dg_map *direct = NULL, *stepped = NULL, *other = NULL;
    dg_steps* steps = NULL;
    dg_buffer png_direct, png_stepped, json_direct, json_stepped, working;
    CHECK(dg_generate(gen, seed, level, &options, &direct) == DG_OK, "%s", dg_last_error(gen));
    CHECK(dg_steps_begin(gen, seed, level, &options, &steps) == DG_OK, "%s", dg_last_error(gen));
    /* Guards the calls below, since a failed CHECK does not stop the loop body. */
    if (direct == NULL || steps == NULL) continue;
    dg_step_info info = {sizeof info};
    CHECK(dg_steps_info_get(steps, &info) == DG_OK && info.step == 0 && info.area_count == 0 && info.step_count > 0 &&
              info.level == info_of(direct).level && !info.finished,
          "seed %u: begun at step %d of %d, %d areas, level %d", seed, info.step, info.step_count, info.area_count,
          info.level);
    /* Multiplying before dividing keeps odd counts whole. With 41 steps, seed % 3 of 0, 1 and 2
       gives 0, 20 and 41 steps. */
    const int wanted = (int)(seed % 3) * info.step_count / 2;  /* none, half, all */
    for (int step = 1; step <= wanted; ++step) {
      CHECK(dg_steps_next(steps) == DG_OK, "%s", dg_last_error(gen));
      /* For even seeds, another generation runs halfway through the steps. When wanted is 0 or 1,
         wanted / 2 is 0, which no step equals, so no generation comes between the steps. */
      if (step == wanted / 2 && seed % 2 == 0) {
        CHECK(dg_generate(gen, seed + 1000, 0, NULL, &other) == DG_OK, "%s", dg_last_error(gen));
        dg_map_free(other);
      }
      /* A working picture is taken after the first step and after the last one taken. */
      if (step == 1 || step == wanted) {
        CHECK(dg_steps_png(steps, NULL, &working) == DG_OK && working.length > 8 &&
                  memcmp(working.data, "\x89PNG", 4) == 0,
              "seed %u step %d: %s", seed, step, dg_last_error(gen));
        dg_buffer_free(&working);
      }
    }
    /* This is the count from just after dg_steps_begin, which the check above required to be 0. */
    const int areas_before = info.area_count;
    dg_steps_info_get(steps, &info);
    /* Taking any steps must have added areas. */
    CHECK(info.step == wanted && (wanted == 0 || info.area_count > areas_before), "seed %u: step %d of %d, %d areas",
          seed, info.step, wanted, info.area_count);
    /* Finishing runs the remaining steps and hands over the map. The steps object still answers
       info afterwards. */
    CHECK(dg_steps_finish(steps, &stepped) == DG_OK, "seed %u: %s", seed, dg_last_error(gen));
    dg_steps_info_get(steps, &info);
    if (stepped == NULL) {
      dg_steps_free(steps);
      dg_map_free(direct);
      continue;
    }
    CHECK(info.finished && info.step == info.step_count, "seed %u: finished at step %d of %d", seed, info.step,
          info.step_count);
    /* A second finish is refused, and it writes NULL to its output. */
    CHECK(dg_steps_finish(steps, &other) == DG_ERR_ARGUMENT && other == NULL, "finished twice");
    CHECK(dg_steps_png(steps, NULL, &working) == DG_ERR_ARGUMENT, "a working picture after the finish");
    /* The steps are freed, but the map they produced stays alive and is compared below. */
    dg_steps_free(steps);
    CHECK(info_of(stepped).digest == info_of(direct).digest, "seed %u level %d: the stepped map differs", seed, level);
    dg_map_png(direct, NULL, &png_direct);
    dg_map_png(stepped, NULL, &png_stepped);
    dg_map_json(direct, &json_direct);
    dg_map_json(stepped, &json_stepped);
    CHECK(same_bytes(&png_direct, &png_stepped) && same_bytes(&json_direct, &json_stepped),
          "seed %u level %d: the stepped map's picture or JSON differs", seed, level);
    dg_buffer* buffers[] = {&png_direct, &png_stepped, &json_direct, &json_stepped};
    for (size_t i = 0; i < 4; ++i) dg_buffer_free(buffers[i]);
    dg_map_free(direct);
    dg_map_free(stepped);
  }
}

/* The names in a folder and its Data folder, sorted into one text. */
static void folder_listing(const char* folder, char* out, size_t size) {
  /* out must hold at least one byte. */
  out[0] = 0;
  char path[4096];
  for (int pass = 0; pass < 2; ++pass) {
    /* The first pass lists the folder and the second its Data folder, so the text covers both
       levels. */
    snprintf(path, sizeof path, pass == 0 ? "%s" : "%s/Data", folder);
    struct dirent** names;
    /* scandir returns -1 when the folder cannot be read. The loop then does nothing, and names is
       not freed. */
    const int count = scandir(path, &names, NULL, alphasort);
    for (int i = 0; i < count; ++i) {
      /* The limit leaves room for the newline and the terminator. When out fills up, names are cut
         short instead of overrunning it. */
      strncat(out, names[i]->d_name, size - strlen(out) - 2);
      strncat(out, "\n", size - strlen(out) - 1);
      free(names[i]);
    }
    if (count >= 0) free(names);
  }
}

static void a_failed_build_is_an_error_and_the_next_call_works(const char* unbuildable) {
  char listing_before[8192], listing_after[8192];
  /* The listing is taken before dg_open, so any file the library adds or removes while opening,
     generating or closing shows up. */
  folder_listing(unbuildable, listing_before, sizeof listing_before);
  dg_generator* gen = NULL;
  dg_map* map = NULL;
  CHECK(dg_open(unbuildable, &gen) == DG_OK, "%s", dg_last_error(NULL));
  /* A second round shows that a failure leaves nothing behind that spoils the next calls. */
  for (int round = 0; round < 2; ++round) {
    /* In the second round, map still holds the pointer freed in round one. Only a refusal that
       writes NULL passes this check. */
    CHECK(dg_generate(gen, 5, 3, NULL, &map) == DG_ERR_GENERATION && map == NULL, "level 3 was built");
    CHECK(contains(dg_last_error(gen), "level 3 could not be built from seed 5: "), "%s", dg_last_error(gen));
    /* Level 4 from the same folder and generator must build right after the failure. */
    CHECK(dg_generate(gen, 5, 4, NULL, &map) == DG_OK, "after the failure: %s", dg_last_error(gen));
    CHECK(info_of(map).level == 4, "level 4");
    dg_map_free(map);
  }
  dg_close(gen);
  folder_listing(unbuildable, listing_after, sizeof listing_after);
  CHECK(strcmp(listing_before, listing_after) == 0, "the folder changed:\n%s\nbecame\n%s", listing_before,
        listing_after);
}

/* Read by the builder thread on each pass, and cleared by the main thread once the forks are done. */
static volatile int keep_building = 1;

/* Builds level 4 from seeds 1, 2, 3 and on, ignoring the results, until told to stop. The
   generator is shared with the forking thread. */
static void* build_until_told(void* generator) {
  for (uint32_t seed = 1; keep_building; ++seed) {
    dg_map* map = NULL;
    dg_generate(generator, seed, 4, NULL, &map);
    dg_map_free(map);
  }
  return NULL;
}

/* A process forked while another thread builds a level gets a whole engine
   and a free lock: its own build succeeds (instead of waiting for ever on
   the lock the other thread held when the process was copied). */
static void a_fork_during_a_build_gets_a_working_engine(dg_generator* gen) {
  pthread_t builder;
  CHECK(pthread_create(&builder, NULL, build_until_told, gen) == 0, "no builder thread");
  /* Each of the four forks waits 3 ms first, so the forks land at different points of the
     builder's work. */
  for (int i = 0; i < 4; ++i) {
    usleep(3000);
    const pid_t child = fork();
    if (child == 0) {
      alarm(60);  /* a child stuck on the lock is killed, and fails the check below */
      dg_map* map = NULL;
      /* The child builds with its copy of the same generator. */
      const int code = dg_generate(gen, 5, 3, NULL, &map);
      /* _exit skips exit handlers and does not flush stdio buffers copied from the parent. */
      _exit(code == DG_OK && info_of(map).level == 3 ? 0 : 1);
    }
    int status = 0;
    /* A child killed by its alarm has not exited normally, so WIFEXITED is false and the check
       fails. */
    CHECK(child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0,
          "fork %d: the child's build failed (status %d)", i, status);
  }
  /* Stops the builder and waits for it, so no thread is still using gen when main closes it. */
  keep_building = 0;
  pthread_join(builder, NULL);
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: test_dungen PROGRAM_FOLDER UNBUILDABLE_FOLDER CATALOGUE\n");
    return 2;
  }
  /* The version string must be non-empty and the maps revision at least 1. */
  CHECK(strlen(dg_version()) > 0 && dg_maps_revision() >= 1, "version %s, maps revision %d", dg_version(),
        dg_maps_revision());
  dg_generator* gen = NULL;
  CHECK(dg_open(argv[1], &gen) == DG_OK, "%s", dg_last_error(NULL));
  /* Every test up to dg_close needs this generator. */
  if (gen == NULL) return 1;
  maps_match_the_catalogue(gen, argv[3]);
  bad_arguments_are_refused(gen);
  steps_end_in_the_map_of_the_seed(gen);
  a_shorter_record_gets_what_it_covers(gen);
  the_players_picture_is_its_own(gen);
  records_come_in_one_call(gen);
  /* Runs after the other tests that share gen. The builder thread is joined inside, before gen is
     closed. */
  a_fork_during_a_build_gets_a_working_engine(gen);
  dg_close(gen);
  /* These last two tests open their own generators: one from the program folder and one from the
     folder whose level 3 cannot be built. */
  a_map_outlives_later_generations(argv[1]);
  a_failed_build_is_an_error_and_the_next_call_works(argv[2]);
  if (failures == 0) puts("all checks passed");
  return failures == 0 ? 0 : 1;
}
