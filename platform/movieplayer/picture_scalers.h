#pragma once

// A few threads that scale decoded pictures into straight RGBA, a whole picture each, so the
// reader goes on decoding while earlier pictures are scaled. Pictures come out in the order they
// went in. Each thread keeps a scaler of its own, made with the options before it starts (one
// thread inside it unless they say otherwise): a picture per thread costs less than cutting every
// picture into slices across all cores, and does not leave the reader waiting on the slowest slice.
//
// Threading: add, takeReady, waitForOldest, pending and clear are for one thread, the reader.
// Lifetime: destruction drops what waits and joins the threads.

#include "platform/movieplayer/movie_loader.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct AVFrame;

namespace movieplayer {

class PictureScalers {
public:
    PictureScalers(int threads, MovieLoaderSettings::Options sws);
    ~PictureScalers();
    PictureScalers(PictureScalers const&) = delete;
    PictureScalers& operator=(PictureScalers const&) = delete;

    // Queues a reference to the picture, to be scaled to width x height; false without memory.
    bool add(AVFrame const* picture, int width, int height, double time, double duration);
    // The oldest pictures that are scaled, in order, up to the first still being scaled. A
    // picture that could not be scaled comes as nullopt.
    std::vector<std::optional<MovieFrame>> takeReady();
    // Waits until the oldest picture added and not yet taken is scaled (at once when none is).
    void waitForOldest();
    // Added and not yet taken.
    std::size_t pending() const { return m_added - m_taken; }
    // Drops every picture not yet taken; those being scaled are dropped when done.
    void clear();

private:
    struct Job;
    void work();

    MovieLoaderSettings::Options m_sws;
    std::mutex m_mutex;
    std::condition_variable m_jobAdded;
    std::condition_variable m_jobDone;
    std::deque<Job> m_jobs;
    std::map<std::uint64_t, std::optional<MovieFrame>> m_done;
    // Bumped by clear: work of an earlier generation is dropped.
    std::uint64_t m_generation { 0 };
    std::uint64_t m_added { 0 };
    std::uint64_t m_taken { 0 };
    bool m_stopping { false };
    std::vector<std::thread> m_threads;
};

}
