// Map pictures written as PNG files on a worker thread, so that encoding
// one map's picture overlaps building the next. The caller draws each
// picture on the engine's thread (grain draws stay in order) and hands over
// a copy; at most two pictures wait or are being written at a time, so
// memory stays flat. Files are named and written in the order they were
// handed over.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "GAME_Global.h"
#include "Picture.h"
#include "Window_State.h"

// Runs on the worker after the picture's PNG file was written, with its path
// (files that go beside it, the progress line).
using AfterPngWrite = std::function<void(const std::string& png_path)>;

class PngPipeline {
 public:
  PngPipeline();
  // Waits for the files handed over; a failure not yet reported is dropped.
  ~PngPipeline();
  PngPipeline(const PngPipeline&) = delete;
  PngPipeline& operator=(const PngPipeline&) = delete;

  // Copies picture and hands it over to be written into folder (which must
  // exist) under the date-and-time name of when, then after_write runs.
  // Waits while two pictures are pending. Throws the failure (FileWriteError)
  // of an earlier file; after a failure nothing more is written.
  void write_into(const std::string& folder, const Picture& picture, const LocalDateTime& when,
                  AfterPngWrite after_write);
  // Waits until every file handed over is written; throws the first failure.
  void finish();

  static constexpr size_t max_pending = 2;

 private:
  struct Job {
    std::string folder;
    std::unique_ptr<Picture> picture;
    LocalDateTime when;
    AfterPngWrite after_write;
  };
  void work();
  void rethrow_failure();  // with the lock held

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> pending_;  // the front one is being written
  std::exception_ptr failure_;
  bool closing_ = false;
  std::thread worker_;
};

// export_map_as_png in a mass run: the picture at the export size is drawn
// now and handed to the pipeline. A run that writes a scene or a key beside
// each picture writes at once, after the files before it (both read the
// map, which the next map replaces).
void export_map_overlapped(WindowState& state, PngPipeline& pipeline);
