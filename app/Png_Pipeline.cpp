/*
 * Writes handed-over map pictures as PNG files on one worker thread, in hand-over order, while the
 * engine's thread draws the next. The caller and the worker share pending_, failure_ and closing_
 * under mutex_, and each change is signalled on changed_. A failed write is parked in failure_
 * with the queue emptied, and the next write_into or finish rethrows it once.
 */
#include "Png_Pipeline.h"

#include "Export_Commands.h"
#include "Files.h"
#include "GAME_Map.h"
#include "Map_Export.h"
#include "Map_View.h"

PngPipeline::PngPipeline() : worker_([this] { work(); }) {}

PngPipeline::~PngPipeline() {
  {
    std::unique_lock lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  // The worker exits only when the queue is empty, so join returns after every queued file is
  // written.
  worker_.join();
}

void PngPipeline::rethrow_failure() {
  if (!failure_) return;
  const std::exception_ptr failure = failure_;
  failure_ = nullptr;
  std::rethrow_exception(failure);
}

void PngPipeline::write_into(const std::string& folder, const Picture& picture, const LocalDateTime& when,
                             AfterPngWrite after_write) {
  auto copy = std::make_unique<Picture>();
  copy->copy_pixels_from(picture);
  std::unique_lock lock(mutex_);
  // With max_pending 2, a third hand-over blocks until the front file is done; a parked failure
  // also ends the wait.
  changed_.wait(lock, [this] { return pending_.size() < max_pending || failure_; });
  rethrow_failure();
  pending_.push_back({folder, std::move(copy), when, std::move(after_write)});
  changed_.notify_all();
}

void PngPipeline::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return pending_.empty(); });
  rethrow_failure();
}

// Writes the pending files in order. After a failure the rest are dropped
// and the failure waits for the caller.
void PngPipeline::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !pending_.empty() || closing_; });
    if (pending_.empty()) return;
    Job& job = pending_.front();
    lock.unlock();
    std::exception_ptr failure;
    try {
      const std::string path = write_png_into(job.folder, *job.picture, job.when);
      if (job.after_write) job.after_write(path);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure) {
      failure_ = failure;
      pending_.clear();
    } else {
      pending_.pop_front();
    }
    changed_.notify_all();
  }
}

void export_map_overlapped(WindowState& state, PngPipeline& pipeline) {
  if (state.write_uvtt || state.write_key) {
    // Earlier queued files are written first, so files stay in order and the extra files read this
    // map before the next replaces it.
    pipeline.finish();
    export_map_as_png(state);
    return;
  }
  map_options = state.options;
  const std::string folder = export_folder();
  if (map_size == 0 || !prepare_export_folder(folder).empty()) return;
  draw_export_picture(export_size_for(state.export_size_index));
  pipeline.write_into(folder, export_picture, local_now(), nullptr);
}
