/* dungen: the dungeon generator as a C library (libdungen.so).
 *
 * A seed in, a finished level out: the level's cells as byte layers, its
 * areas, doors, portals and furniture as records, and the map JSON, the map
 * picture (PNG) and the Universal VTT scene as bytes. No window and no
 * files: the library reads the game data and writes nothing.
 *
 *     dg_generator* gen;
 *     dg_map* map;
 *     if (dg_open(NULL, &gen) != DG_OK) { puts(dg_last_error(NULL)); return 1; }
 *     if (dg_generate(gen, 4711, 0, NULL, &map) == DG_OK) {
 *       dg_map_info info = {sizeof info};
 *       dg_map_info_get(map, &info);
 *       uint8_t* blocks = malloc((size_t)info.width * info.height);
 *       dg_map_layer(map, DG_LAYER_BLOCK, blocks, (size_t)info.width * info.height, 0);
 *       ...
 *       dg_map_free(map);
 *     }
 *     dg_close(gen);
 *
 * Threads and processes. The generator's engine state exists once per
 * process, so every call that touches it (dg_open, dg_generate, the
 * picture, JSON and scene calls) takes one lock for the process: calls on
 * one generator, and on several, are serialised and may come from any
 * thread. Calls that only read a finished map (info, layers, records) take
 * no lock. For parallel work use one process per core.
 *
 * Records. Every record struct starts with its own size: set it to
 * sizeof(the struct) before the call (dg_options_init does it for the
 * options). A newer library fills only the members that the caller's size
 * covers and reads only those, so records may grow at their end without
 * breaking older callers.
 *
 * Errors. Every call that can fail returns DG_OK (0) or a negative DG_ERR_
 * code; dg_last_error gives the message. No C++ exception leaves the library.
 * When a level cannot be built (the engine's fatal report), dg_generate
 * returns DG_ERR_GENERATION, the generator restarts its engine, and the next
 * call works.
 *
 * Coordinates. Cells are numbered from 1 as in the map JSON: cell (x, y) of
 * a map of side N, x eastward and y southward in 1..N. Layers are written
 * row-major, row y = 1 first: cell (x, y) lands at out[(y - 1) * row_stride
 * + (x - 1)].
 */
#ifndef DUNGEN_H
#define DUNGEN_H

#include <stddef.h>
#include <stdint.h>

#if defined(DUNGEN_BUILDING)
#define DG_API __attribute__((visibility("default")))
#else
#define DG_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* dg:declarations (plain C declarations only, read as they stand by the
   Python module's foreign-function interface) */

/* Return codes: 0 or negative. */
enum {
  DG_OK = 0,
  DG_ERR_ARGUMENT = -1,    /* a null pointer, a record size too small, a value out of range */
  DG_ERR_DATA = -2,        /* the game data could not be found or loaded */
  DG_ERR_LEVEL = -3,       /* the level is not in the loaded game data */
  DG_ERR_GENERATION = -4,  /* the level could not be built; the generator restarted */
  DG_ERR_BUFFER = -5,      /* the caller's buffer is too small for the layer */
  DG_ERR_OUTPUT = -6,      /* the picture, JSON or scene could not be made */
  DG_ERR_MEMORY = -7,      /* out of memory */
  DG_ERR_INTERNAL = -8     /* an unexpected failure inside the library */
};

/* Layers: one byte per cell. */
typedef enum dg_layer {
  DG_LAYER_BLOCK = 0,           /* block id: 0 none, 1..50 walls, 51..100 floors */
  DG_LAYER_AREA = 1,            /* number of the owning area, 0 none */
  DG_LAYER_AREA_KIND = 2,       /* area kind the generator recorded, 0 none (see the map JSON) */
  DG_LAYER_FURNITURE = 3,       /* furniture id, 0 none */
  DG_LAYER_FURNITURE_STATE = 4, /* the furniture's state byte */
  DG_LAYER_DOOR = 5             /* DG_DOOR_NONE .. DG_DOOR_SECRET_FOUND */
} dg_layer;

/* Values of DG_LAYER_DOOR. */
enum {
  DG_DOOR_NONE = 0,
  DG_DOOR_OPEN = 1,          /* a door, locked door or cell door standing open */
  DG_DOOR_CLOSED = 2,        /* the same, closed */
  DG_DOOR_SECRET_HIDDEN = 3, /* a secret door not yet found: looks like wall */
  DG_DOOR_SECRET_FOUND = 4   /* a secret door already found */
};

/* Area kinds. */
enum {
  DG_KIND_CORRIDOR = 1, DG_KIND_ROOM = 2, DG_KIND_CIRCULAR = 3, DG_KIND_ELLIPSE = 4,
  DG_KIND_POLYGON = 5, DG_KIND_TUNNEL = 6, DG_KIND_CAVE = 7, DG_KIND_SPECIAL = 8,
  DG_KIND_VAULT = 9
};

/* Map colour styles. */
enum {
  DG_STYLE_KAVREL = 0, DG_STYLE_BLACK = 1, DG_STYLE_BLUE = 2, DG_STYLE_WHITE = 3
};

/* Passage between neighbouring areas. */
enum { DG_PASSAGE_EMPTY = 1, DG_PASSAGE_OPENED = 2, DG_PASSAGE_CLOSED = 3, DG_PASSAGE_LOCKED = 4 };

/* Door kinds of dg_door. */
enum { DG_DOOR_KIND_DOOR = 1, DG_DOOR_KIND_LOCKED = 2, DG_DOOR_KIND_CELL = 3, DG_DOOR_KIND_SECRET = 4 };

/* Axis of the passage a door stands in. */
enum { DG_AXIS_NONE = 0, DG_AXIS_WEST_EAST = 1, DG_AXIS_NORTH_SOUTH = 2 };

/* Portal kinds of dg_portal. */
enum { DG_PORTAL_STAIRS_DOWN = 1, DG_PORTAL_STAIRS_UP = 2, DG_PORTAL_TELEPORTER = 3 };

typedef struct dg_generator dg_generator;
typedef struct dg_map dg_map;

/* The map options of "dungeon-cli generate": what the picture and the scene
   show. They never change the level itself. */
typedef struct dg_options {
  uint32_t size;           /* sizeof(dg_options) */
  int32_t style;           /* DG_STYLE_..., default DG_STYLE_BLUE */
  int32_t grid;            /* 0 or 1, default 1 */
  int32_t area_numbers;    /* default 1 */
  int32_t block_walls;     /* default 0 */
  int32_t flavour_walls;   /* default 0 */
  int32_t line_walls;      /* default 1 */
  int32_t grain;           /* default 0 */
  int32_t furniture;       /* furniture symbols, default 0 */
  int32_t picture_size;    /* picture side in pixels, default 896; moved to the
                              nearest multiple of the map size up to 8192 */
  int32_t uvtt_secret_doors; /* secret doors as closed doors in the scene, default 0 */
  int32_t player_map;      /* the player's picture: hidden secret doors drawn as
                              the wall they stand in, no area numbers; default 0 */
  int32_t uvtt_pixels_per_cell; /* the scene's picture: pixels per cell, 20..256, default 100 */
  int32_t uvtt_game_master_picture; /* the scene embeds the game master's picture
                                       instead of the player's, default 0 */
} dg_options;

/* What a finished map is. */
typedef struct dg_map_info {
  uint32_t size;            /* sizeof(dg_map_info) */
  uint32_t seed;            /* the seed given to dg_generate */
  int32_t level;            /* the level record it was built for (the chosen one for level 0) */
  int32_t width, height;    /* the map's side, in cells */
  int32_t area_count, door_count, portal_count, furniture_count;
  uint64_t digest;          /* the cell digest of "dungeon-cli catalogue" */
} dg_map_info;

typedef struct dg_neighbour {
  int32_t area;     /* the neighbouring area's number */
  int32_t passage;  /* DG_PASSAGE_... */
  int32_t touch;    /* cells where the two areas touch */
} dg_neighbour;

/* A map's neighbour lists are one array in area order: each area's list
   starts where the previous area's ends, so the first area's neighbours
   pointer reaches every area's. Its secret neighbour lists likewise. */
typedef struct dg_area {
  uint32_t size;               /* sizeof(dg_area) */
  int32_t number;              /* 1..255, its value in DG_LAYER_AREA */
  int32_t kind;                /* DG_KIND_... */
  int32_t x1, y1, x2, y2;      /* bounding box */
  int32_t centre_x, centre_y;
  int32_t cells;               /* cell count */
  int32_t parent;              /* the area it grew from, 0 for the first */
  const char* template_name;   /* UTF-8, NULL when built without a template */
  const char* content;         /* UTF-8 title of its content, NULL when none */
  int32_t neighbour_count;
  const dg_neighbour* neighbours;
  int32_t secret_neighbour_count;
  const int32_t* secret_neighbours; /* areas reached through a secret door */
} dg_area;

typedef struct dg_door {
  uint32_t size;              /* sizeof(dg_door) */
  int32_t x, y;
  int32_t kind;               /* DG_DOOR_KIND_... */
  int32_t open;               /* 1 open, 0 closed */
  int32_t hidden;             /* a secret door not yet found */
  int32_t axis;               /* DG_AXIS_... */
  int32_t first_area, second_area; /* west and east, or north and south; 0 without an axis */
  int32_t lock;               /* the lock's difficulty, 0 for no lock */
  int32_t secret_difficulty;  /* how hard a hidden secret door is to find; 0 for other doors and found ones */
} dg_door;

typedef struct dg_portal {
  uint32_t size;              /* sizeof(dg_portal) */
  int32_t x, y;
  int32_t kind;               /* DG_PORTAL_... */
  int32_t destination;        /* level it leads to */
  int32_t area;               /* area it stands in */
} dg_portal;

typedef struct dg_furniture {
  uint32_t size;              /* sizeof(dg_furniture) */
  int32_t x, y;
  int32_t id;                 /* furniture id, as in DG_LAYER_FURNITURE */
  const char* identifier;     /* e.g. "fu_door" */
  const char* state;          /* e.g. "open", "lit", "hidden", "-" (see the map JSON) */
  int32_t locked;
  int32_t hides_being;
  int32_t area;
  int32_t lock;               /* its lock level, 0 when not locked */
} dg_furniture;

/* Bytes the library allocated (PNG, JSON, scene); release with dg_buffer_free. */
typedef struct dg_buffer {
  uint8_t* data;
  size_t length;
} dg_buffer;

/* The library's version ("1.0") and the maps revision: two libraries with
   the same revision make the same map of every seed and level. */
DG_API const char* dg_version(void);
DG_API int dg_maps_revision(void);

/* The options of "dungeon-cli generate" with no option given. */
DG_API void dg_options_init(dg_options* options);

/* Loads the game data of program_folder (the folder that holds Data/, or
   that Data folder itself); NULL: the folder of libdungen.so. On failure
   *generator is NULL and dg_last_error(NULL) says why. */
DG_API int dg_open(const char* program_folder, dg_generator** generator);
/* Closes the generator; its maps stay valid. NULL does nothing. */
DG_API void dg_close(dg_generator* generator);

/* The message of the last failed call on generator, or with NULL of the
   last failed call of this thread; "" when there was none. Valid until the
   next call on the same generator or thread. */
DG_API const char* dg_last_error(const dg_generator* generator);

/* Builds the level exactly as "dungeon-cli generate --seed seed --level
   level" does: level 0 is the window's random choice among 3, 4, 6 and 8.
   options (NULL: the defaults) are kept with the map for its picture and
   scene. *map is an owned snapshot that stays valid after the next
   generation and after dg_close. */
DG_API int dg_generate(dg_generator* generator, uint32_t seed, int level, const dg_options* options,
                       dg_map** map);
DG_API void dg_map_free(dg_map* map);

DG_API int dg_map_info_get(const dg_map* map, dg_map_info* info);

/* Writes a layer row-major into out (len bytes), row y = 1 first, each row
   row_stride bytes apart (0: the map's width). */
DG_API int dg_map_layer(const dg_map* map, dg_layer layer, uint8_t* out, size_t len, size_t row_stride);

/* Record index of a map, 0 .. count - 1 (counts in dg_map_info); areas in
   number order, doors and furniture row by row, portals in the game data's
   order. Strings and arrays stay valid while the map lives. */
DG_API int dg_map_area(const dg_map* map, int index, dg_area* out);
DG_API int dg_map_door(const dg_map* map, int index, dg_door* out);
DG_API int dg_map_portal(const dg_map* map, int index, dg_portal* out);
DG_API int dg_map_furniture(const dg_map* map, int index, dg_furniture* out);

/* The map JSON of "dungeon-cli generate --json" (docs/map-json.md), made
   on the first call and kept with the map; like a picture, it takes the
   engine's lock and builds the level again when another was built since. */
DG_API int dg_map_json(dg_map* map, dg_buffer* out);
/* The text map of "dungeon-cli generate --ascii": one character per cell,
   a line per row from north to south (' ' no area, '#' wall, '.' floor,
   '+' door, 'S' secret door, '>' stairs down, '<' stairs up, '*' other
   furniture). Like a picture, it takes the engine's lock and builds the
   level again when another was built since. */
DG_API int dg_map_text(dg_map* map, dg_buffer* out);
/* The map picture as PNG bytes, as "--png" writes it; options NULL: the
   map's own options. */
DG_API int dg_map_png(dg_map* map, const dg_options* options, dg_buffer* out);
/* The Universal VTT scene as "--uvtt" writes it, with the picture of
   options (NULL: the map's own options) inside. */
DG_API int dg_map_uvtt(dg_map* map, const dg_options* options, dg_buffer* out);
DG_API void dg_buffer_free(dg_buffer* buffer);

/* Step mode: the level of dg_generate(seed, level) watched as it grows.
   The generator may try several dungeons before it accepts one; the steps
   are the dig steps of the accepted one, and dg_steps_finish gives the very
   map dg_generate gives. Each step adds at most one area; the picture of a
   step shows the generator's working state (pending marks, the shape being
   tried) and no grain. Other calls may come between the steps. */
typedef struct dg_steps dg_steps;

typedef struct dg_step_info {
  uint32_t size;        /* sizeof(dg_step_info) */
  int32_t level;        /* the level record being built (the chosen one for level 0) */
  int32_t step;         /* dig steps made */
  int32_t step_count;   /* dig steps of the whole dungeon */
  int32_t area_count;   /* areas built so far */
  int32_t finished;     /* 1 after dg_steps_finish */
} dg_step_info;

/* Builds the level once (which tells the dungeon it accepts) and begins it
   again with no dig step made. options (NULL: the defaults) are those of
   the pictures and of the finished map. */
DG_API int dg_steps_begin(dg_generator* generator, uint32_t seed, int level, const dg_options* options,
                          dg_steps** steps);
/* One dig step; nothing when all steps are made or the steps are finished. */
DG_API int dg_steps_next(dg_steps* steps);
DG_API int dg_steps_info_get(const dg_steps* steps, dg_step_info* info);
/* The picture of the dungeon as far as it has grown, as PNG bytes; options
   NULL: those of dg_steps_begin. DG_ERR_ARGUMENT once finished. */
DG_API int dg_steps_png(dg_steps* steps, const dg_options* options, dg_buffer* out);
/* The remaining dig steps and the level's completion: *map is the map
   dg_generate makes of the same seed, level and options. Once only. */
DG_API int dg_steps_finish(dg_steps* steps, dg_map** map);
/* Frees the steps; maps made from them stay valid. NULL does nothing. */
DG_API void dg_steps_free(dg_steps* steps);

/* The kinds of record, for dg_map_records. */
typedef enum dg_record_kind {
  DG_RECORD_AREA = 0,      /* dg_area */
  DG_RECORD_DOOR = 1,      /* dg_door */
  DG_RECORD_PORTAL = 2,    /* dg_portal */
  DG_RECORD_FURNITURE = 3  /* dg_furniture */
} dg_record_kind;

/* Records first .. first + count - 1 of one kind in one call, in the order
   of the one-record calls: out holds count records of record_size bytes
   each, record_size being the caller's sizeof of the kind's struct. Each is
   filled as the one-record call fills a record whose size member is
   record_size, and its size member says record_size. */
DG_API int dg_map_records(const dg_map* map, dg_record_kind kind, int first, int count, void* out,
                          size_t record_size);

/* dg:end */

#ifdef __cplusplus
}
#endif

#endif /* DUNGEN_H */
