#include "Cli_Generate.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "Ascii_Map.h"
#include "Map_Json.h"
#include "Cli_Session.h"
#include "Dungeon_Book.h"
#include "Dungeon_Levels.h"
#include "Files.h"
#include "Interrupts.h"
#include "GAME_Dice.h"
#include "GAME_Global.h"
#include "GAME_Level.h"
#include "GAME_Map.h"
#include "Generate_Dungeon.h"
#include "Generation_Commands.h"
#include "Map_Export.h"
#include "Map_Key_Export.h"
#include "Map_View.h"
#include "Mass_Run.h"
#include "Png_Pipeline.h"
#include "Uvtt_Export.h"
#include "Window_State.h"

namespace {

// The picture side for the current map (picture_size_for_map), a changed
// size said once on stderr per size and map size.
int picture_size_noted(int asked) {
  const int size = picture_size_for_map(asked);
  if (size == asked) return size;
  static std::string said;
  const std::string note = format_text("picture size %d is not a multiple of the map size %d; the picture is %d x %d",
                                       asked, map_size, size, size);
  if (note != said) std::cerr << "dungeon-cli: " << note << "\n";
  said = note;
  return size;
}

int area_total() {
  int total = 0;
  for (int i = 1; i <= areas.highest(); ++i) total += areas[i].kind != 0;
  return total;
}

// In a job of --jobs: the pipe on which it tells its parent of every map it
// finished (one byte each), so that the parent can name the maps a job that
// died did not write. -1 elsewhere.
int job_report_descriptor = -1;

// Prints the progress line of a finished map (all its files written) and,
// in a job, tells the parent.
// The system's reason the first progress line that was lost, 0 while none was.
int progress_error = 0;

void tell_map_written(std::ostream& progress, int number, int level, int areas, const std::string& written) {
  progress << "map " << number << ": level " << level << ", " << areas << " areas -> " << written << std::endl;
  if (!progress && progress_error == 0) progress_error = errno != 0 ? errno : EIO;
  if (job_report_descriptor >= 0) {
    while (::write(job_report_descriptor, "m", 1) < 0 && errno == EINTR) {
    }
  }
}

// The JSON file beside a PNG.
std::string json_beside(const std::string& png) { return name_beside(png, ".json"); }

// Runs write, which writes the files that go beside the picture png; when
// one fails, its error says that the picture was written without them.
void write_beside(const std::string& png, const std::function<void()>& write) {
  try {
    write();
  } catch (const FileWriteError& error) {
    throw FileWriteError(std::string(error.what()) + "; the picture \"" + png + "\" was written without it");
  }
}

// Writes the current map as asked; returns the files written. map_seed is
// the random seed the map was built from, dungeon_seed that of the dungeon
// it is a level of.
std::string write_outputs(const GenerateOptions& options, const std::string& folder, uint32_t map_seed,
                          std::optional<uint32_t> dungeon_seed) {
  const int size = picture_size_noted(options.size);
  std::string written, png;
  auto note = [&written](const std::string& file) { written += (written.empty() ? "" : ", ") + file; };
  const UvttOptions scene{.secret_doors_as_portals = options.uvtt_secret_doors,
                          .pixels_per_cell = options.uvtt_pixels_per_cell,
                          .game_master_picture = options.uvtt_game_master_picture};
  if (!options.png_file.empty()) {
    write_map_png(options.png_file, size);
    png = options.png_file;
    note(png);
  }
  if (!options.uvtt_file.empty()) {
    write_uvtt(options.uvtt_file, scene);
    note(options.uvtt_file);
  }
  if (!options.ascii_file.empty()) {
    write_output_file(options.ascii_file, ascii_map_text());
    note(options.ascii_file);
  }
  if (!options.json_file.empty()) {
    write_output_file(options.json_file, map_json_text(map_seed, dungeon_seed));
    note(options.json_file);
  }
  if (written.empty()) {
    if (const std::string problem = prepare_export_folder(folder); !problem.empty()) throw FileWriteError(problem);
    png = export_map_into(folder, size);
    note(png);
  }
  write_beside(png, [&] {
    if (options.json_beside) {
      write_whole_file(json_beside(png), map_json_text(map_seed, dungeon_seed));
      note(json_beside(png));
    }
    if (options.uvtt_beside) {
      write_uvtt(uvtt_name_beside(png), scene);
      note(uvtt_name_beside(png));
    }
    if (!options.key_file.empty()) {
      write_map_key(options.key_file, png, size, map_seed, dungeon_seed);
      note(options.key_file);
    }
  });
  return written;
}

// Whether every map goes only into a dated PNG file (with a JSON file beside
// it): those files are written by the overlapped PNG writer.
bool writes_dated_pngs_only(const GenerateOptions& options) {
  return options.png_file.empty() && options.ascii_file.empty() && options.json_file.empty() &&
         options.uvtt_file.empty() && !options.uvtt_beside && options.key_file.empty();
}

// Draws the current map and hands its dated PNG (and the JSON beside it) to
// the pipeline; the worker prints the progress line once the files exist.
void write_dated_png(const GenerateOptions& options, const std::string& folder, uint32_t map_seed, int number,
                     std::ostream& progress, PngPipeline& pipeline) {
  if (const std::string problem = prepare_export_folder(folder); !problem.empty()) throw FileWriteError(problem);
  draw_export_picture(picture_size_noted(options.size));
  const std::string json = options.json_beside ? map_json_text(map_seed) : std::string();
  const int level = current_level.level_index, total = area_total();
  pipeline.write_into(folder, export_picture, local_now(), [&progress, number, level, total, json](const std::string& png) {
    std::string written = png;
    if (!json.empty()) {
      write_beside(png, [&] { write_whole_file(json_beside(png), json); });
      written += ", " + json_beside(png);
    }
    tell_map_written(progress, number, level, total, written);
  });
}

int generate_maps(const GenerateOptions& options);

// With a map written to standard output, the progress lines go to stderr.
std::ostream& progress_stream(const GenerateOptions& options) {
  return names_standard_output(options.png_file) || names_standard_output(options.ascii_file) ||
                 names_standard_output(options.json_file) || names_standard_output(options.uvtt_file)
             ? std::cerr
             : std::cout;
}

// --dungeon-seed S --level L: level L of that dungeon, built as the dungeon
// builds it (its own seed, its arrival), written as asked.
int generate_dungeon_level(const GenerateOptions& options, uint32_t dungeon_seed) {
  std::ostream& progress = progress_stream(options);
  progress << "dungeon seed " << dungeon_seed << "\n";
  if (!level_in_data(options.level)) return fail(format_text("level %d is not in the game data", options.level));
  map_options = options.map;
  const std::optional<uint32_t> built = build_dungeon_level(dungeon_seed, options.level);
  if (!built) return fail(engine_reason("the dungeon could not be generated"));
  const uint32_t seed = *built;
  const std::string folder = options.folder.empty() ? export_folder() : as_folder(options.folder);
  const std::string written = write_outputs(options, folder, seed, dungeon_seed);
  tell_map_written(progress, 1, options.level, area_total(), written);
  return 0;
}

// How many bytes the pipe holds (its writer has ended); closes it.
int count_reports(int descriptor) {
  int count = 0;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    count += static_cast<int>(got);
  }
  ::close(descriptor);
  return count;
}

struct StartedJob {
  pid_t pid;
  int reports;  // read end of the job's report pipe
  int number;   // 1..jobs
  uint32_t seed;
  int count;
};

// The line for a job that failed: which job, how it ended and which of its
// maps were not written ("" for one that ended well).
std::string job_failure(const StartedJob& job, int status, int jobs, int written) {
  std::string how;
  if (WIFSIGNALED(status))
    how = format_text("was ended by signal %d (%s)", WTERMSIG(status), strsignal(WTERMSIG(status)));
  else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    how = format_text("ended with exit code %d", WEXITSTATUS(status));
  else
    return "";
  std::string lost;
  if (written >= job.count)
    lost = "all its maps were written";
  else if (written + 1 == job.count)
    lost = format_text("its map %d was not written", job.count);
  else
    lost = format_text("its maps %d to %d were not written", written + 1, job.count);
  return format_text("job %d of %d (--seed %u --count %d) ", job.number, jobs, job.seed, job.count) + how + ": " +
         lost;
}

// --jobs N: job i (0..N-1) is a process of its own that runs as
// "generate --seed <seed + i> --count <its share>" would, the count shared
// out as evenly as possible (the first jobs take one more). SIGINT, SIGTERM
// and SIGHUP are passed on to the jobs, which remove their temporaries;
// a job that dies is named with the maps it did not write. Returns the
// first failed job's exit code (1 for one ended by a signal), else 0; in a
// job, its own. A signal the parent received ends it, once its jobs ended,
// as the signal would have.
int run_jobs(const GenerateOptions& options, uint32_t seed) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const int jobs = std::min(options.jobs, options.count);
  std::vector<StartedJob> started;
  for (int i = 0; i < jobs; ++i) {
    GenerateOptions job = options;
    job.jobs = 1;
    job.seed = seed + static_cast<uint32_t>(i);
    job.count = options.count / jobs + (i < options.count % jobs ? 1 : 0);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
      std::cerr << "dungeon-cli: could not start job " << i + 1 << ": " << std::strerror(errno) << "\n";
      break;
    }
    const pid_t child = fork();
    if (child == 0) {
      forget_children();
      ::close(report[0]);
      for (const StartedJob& other : started) ::close(other.reports);
      job_report_descriptor = report[1];
      return generate_maps(job);
    }
    ::close(report[1]);
    if (child < 0) {
      std::cerr << "dungeon-cli: could not start job " << i + 1 << ": " << std::strerror(errno) << "\n";
      ::close(report[0]);
      break;
    }
    pass_interrupts_to(child);
    started.push_back({child, report[0], i + 1, *job.seed, job.count});
  }
  int exit_code = started.size() == static_cast<size_t>(jobs) ? 0 : 1;
  for (const StartedJob& job : started) {
    int status = 0;
    while (waitpid(job.pid, &status, 0) < 0 && errno == EINTR) {
    }
    const int written = count_reports(job.reports);
    if (const std::string failure = job_failure(job, status, jobs, written); !failure.empty()) {
      std::cerr << "dungeon-cli: " << failure << std::endl;
      if (exit_code == 0) exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
  }
  if (const int signal_number = received_interrupt(); signal_number != 0) end_as_interrupted(signal_number);
  return exit_code;
}

// Builds and writes the maps of a started engine: the window's mass loop
// without a window, each map made by "Generate dungeon" and then written.
int generate_maps(const GenerateOptions& options) {
  if (options.dungeon_seed) return generate_dungeon_level(options, *options.dungeon_seed);
  const uint32_t seed = options.seed ? *options.seed : rand_seed;
  if (options.jobs > 1) return run_jobs(options, seed);
  rand_seed = seed;
  std::ostream& progress = progress_stream(options);
  progress << "seed " << seed << "\n";

  if (options.level != 0 && !level_in_data(options.level))
    return fail(format_text("level %d is not in the game data", options.level));
  const std::string folder = options.folder.empty() ? export_folder() : as_folder(options.folder);

  WindowState state;
  state.options = options.map;
  state.fixed_level = options.level;
  state.mass_count = options.count;
  int exit_code = 0;
  std::optional<PngPipeline> pipeline;
  if (writes_dated_pngs_only(options)) pipeline.emplace();
  run_mass_loop(state, options.count, [&](int number, bool generated) {
    if (!generated) {
      exit_code = fail(engine_reason("the dungeon could not be generated"));
      return false;
    }
    if (pipeline) {
      write_dated_png(options, folder, state.map_seed, number, progress, *pipeline);
      return true;
    }
    // state.map_seed is the generator's whole state before this map:
    // "--seed map_seed" with the same --level rebuilds it on its own.
    const std::string written = write_outputs(options, folder, state.map_seed, std::nullopt);
    tell_map_written(progress, number, int(current_level.level_index), area_total(), written);
    return true;
  });
  if (pipeline) pipeline->finish();
  // Progress lines lost (a full disk or a closed pipe on standard output)
  // make the run a failure: whoever reads them cannot tell what was written.
  progress.flush();
  if (!progress && progress_error == 0) progress_error = errno != 0 ? errno : EIO;
  if (progress_error != 0 && exit_code == 0)
    exit_code = fail(std::string("could not write the progress lines to standard ") +
                     (&progress == &std::cerr ? "error" : "output") + ": " + std::strerror(progress_error));
  return exit_code;
}

}  // namespace

int run_generate(const GenerateOptions& options) {
  return run_with_engine(options.program_folder, [&options] { return generate_maps(options); });
}
