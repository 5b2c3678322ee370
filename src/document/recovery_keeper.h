#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "document/document_observer.h"
#include "document/recovery_copy.h"

namespace quarn {

class ImageDocument;

// When a recovery copy is due: quiet after the changes stop, and at most longest after the first
// change not yet copied while they go on.
struct RecoveryTiming {
    std::chrono::milliseconds quiet{3000};
    std::chrono::milliseconds longest{10000};
};

// Keeps a recovery copy of the document's unsaved changes at copyPath, so that a killed editor
// loses at most the last few seconds of work.
//
// It follows the document as an observer: a copy is due `quiet` after the changes stop, and at
// most `longest` after the first change not yet copied while they go on. Whoever drives it (the
// window's timer; a test's hand) asks DueIn() after each change and calls Tick() then. A copy
// costs the window thread one copy of the picture; the copy's bytes are made, checked and
// written on the keeper's own thread, so the window never waits for the disk.
//
// The copy is removed whenever nothing is at risk: the picture is saved, loaded, new, closed
// (empty), or back at its saved state through undo (the copy would equal the saved file), and by
// Discard() on a normal exit. Jobs run in the order given, so a removal never races a write.
class RecoveryKeeper : public DocumentObserver {
public:
    using Clock = std::chrono::steady_clock;
    using Timing = RecoveryTiming;

    RecoveryKeeper(ImageDocument& doc, std::string copyPath, Timing timing = Timing{},
                   std::function<Clock::time_point()> now = &Clock::now);
    // Finishes the jobs handed over; the copy stays (a keeper that ends without Discard() was
    // not told that the work is safe).
    ~RecoveryKeeper() override;
    RecoveryKeeper(const RecoveryKeeper&) = delete;
    RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

    const std::string& CopyPath() const { return copyPath_; }

    void DocumentChanged(const DocumentChanges& changes) override;

    // How long until a copy is due (zero: now), or nothing when no copy is pending.
    std::optional<std::chrono::milliseconds> DueIn() const;
    // Takes the copy when it is due.
    void Tick();
    // Takes the copy now when there are unsaved changes not yet copied.
    void CopyNow();
    // Waits until the keeper's thread has done every job handed to it (tests, exit).
    void Finish();
    // Removes the copy: the editor ends normally.
    void Discard();
    // The document now holds, unsaved, the picture of an earlier editor's copy at oldCopy: that
    // file becomes this keeper's copy (moved, never rewritten), and no saved state of the picture
    // is known any more, so no undo counts as coming back to it.
    void AdoptCopy(const std::string& oldCopy);

    // Told once when a copy cannot be written (the reason), and again only after a copy was
    // written since. Called on the keeper's thread.
    std::function<void(const std::string&)> OnProblem;
    // Told on the window thread whenever DueIn() may have changed.
    std::function<void()> OnScheduleChanged;

private:
    enum class JobKind { Write, Saved, Remove, Adopt };
    struct Job {
        JobKind kind;
        RecoveryContents contents;  // Write: the copy; Saved: the saved picture
        std::string oldCopy;        // Adopt: the copy taken over
    };

    RecoveryContents Snapshot();
    void Post(Job job);
    void Run();
    void Do(Job& job);
    void RemoveCopy();
    // Nothing is at risk: the spare storage goes back.
    void DropSpare();

    ImageDocument& doc_;
    const std::string copyPath_;
    const Timing timing_;
    const std::function<Clock::time_point()> now_;

    // Window thread: what is pending and since when.
    bool pending_ = false;
    Clock::time_point firstChange_{};
    Clock::time_point lastChange_{};
    std::optional<std::uint64_t> savedGeneration_;

    // Shared with the keeper's thread.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    // The storage of the last copy written, for the next one to be taken into while changes go on.
    Bitmap spare_;

    // The keeper's thread only.
    std::optional<std::uint32_t> savedFingerprint_;
    bool problemTold_ = false;

    std::thread worker_;
};

// A fingerprint of what a copy holds of the picture (size, format, pixels, palette and its facts):
// equal fingerprints mean the picture is back where it was.
std::uint32_t PictureFingerprint(const Bitmap& picture);

}  // namespace quarn
