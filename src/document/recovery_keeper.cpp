// The recovery keeper: the timing on the window thread, the copies' bytes and files on its own.

#include "document/recovery_keeper.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

#include "core/errors.h"
#include "core/text.h"
#include "document/file_moves.h"
#include "document/image_document.h"
#include "formats/picture_codecs.h"

namespace quarn {

namespace {

std::uint32_t Crc(std::uint32_t crc, const void* data, std::size_t size) {
    const auto* p = static_cast<const Bytef*>(data);
    while (size > 0) {
        const uInt part = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = static_cast<std::uint32_t>(crc32(crc, p, part));
        p += part;
        size -= part;
    }
    return crc;
}

// The format the picture's file was read or written in; for a file the document knows no format
// of, the one its name gives it, as the file commands choose it.
int FileFormatOf(const std::string& file, std::optional<PictureFormat> known) {
    if (file.empty()) return RecoveryContents::kNoFileFormat;
    if (known) return static_cast<int>(*known);
    for (const PictureCodec& codec : PictureCodecs())
        for (const char* extension : codec.extensions)
            if (EndsWithNoCase(file, extension)) return static_cast<int>(codec.format);
    return RecoveryContents::kNoFileFormat;
}

}  // namespace

std::uint32_t PictureFingerprint(const Bitmap& picture) {
    const std::int32_t head[3] = {picture.width(), picture.height(), picture.isIndexed() ? 0 : 1};
    std::uint32_t crc = Crc(0, head, sizeof head);
    crc = Crc(crc, picture.palette().data(), sizeof(PackedColor) * picture.palette().size());
    const PaletteExtent& extent = picture.paletteExtent();
    const std::int32_t facts[3] = {extent.count, extent.transparentIndex, extent.sixBit ? 1 : 0};
    crc = Crc(crc, facts, sizeof facts);
    crc = Crc(crc, extent.alpha.data(), extent.alpha.size());
    if (!picture.isEmpty()) {
        const std::size_t count = static_cast<std::size_t>(picture.width()) * picture.height();
        if (picture.isIndexed())
            crc = Crc(crc, picture.indexRow(0), count);
        else
            crc = Crc(crc, picture.colorRow(0), count * sizeof(PackedColor));
    }
    return crc;
}

RecoveryKeeper::RecoveryKeeper(ImageDocument& doc, std::string copyPath, Timing timing,
                               std::function<Clock::time_point()> now)
    : doc_(doc), copyPath_(std::move(copyPath)), timing_(timing), now_(std::move(now)) {
    worker_ = std::thread([this] { Run(); });
    doc_.AddObserver(this);
}

RecoveryKeeper::~RecoveryKeeper() {
    doc_.RemoveObserver(this);
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

RecoveryContents RecoveryKeeper::Snapshot() {
    RecoveryContents c;
    // The one copy of the pixels the window thread makes, into the storage of the copy before
    // (already touched, so a copy of a large picture costs no page faults).
    {
        const std::lock_guard lock(mutex_);
        c.picture = std::move(spare_);
        spare_ = Bitmap();
    }
    c.picture = doc_.WorkBitmap();
    c.file = doc_.CurrentFile;
    c.fileFormat = FileFormatOf(doc_.CurrentFile, doc_.CurrentFormat);
    c.origin = doc_.Origin;
    // The wall clock, not the keeper's steady one: the time is shown to the user, and the system
    // clock counts from 1970 (UTC).
    c.takenAtMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    return c;
}

void RecoveryKeeper::DocumentChanged(const DocumentChanges& changes) {
    if (changes.tools && !changes.picture && changes.area.isEmpty() && !changes.palette &&
        !changes.history && !changes.file)
        return;  // the selection or the colour: nothing the copy holds
    const bool atRisk = doc_.HasUnsavedChanges() && !doc_.WorkBitmap().isEmpty();
    if (!atRisk) {
        pending_ = false;
        if (!doc_.HasUnsavedChanges() && savedGeneration_ != doc_.EditGeneration()) {
            // A new saved state (a save, a load, a new picture): what an undo may come back to.
            savedGeneration_ = doc_.EditGeneration();
            Job job{JobKind::Saved, {}, {}};
            job.contents.picture = doc_.WorkBitmap();
            Post(std::move(job));
        } else if (doc_.WorkBitmap().isEmpty()) {
            Post(Job{JobKind::Remove, {}, {}});
        }
    } else {
        const Clock::time_point now = now_();
        if (!pending_) firstChange_ = now;
        pending_ = true;
        lastChange_ = now;
    }
    if (OnScheduleChanged) OnScheduleChanged();
}

std::optional<std::chrono::milliseconds> RecoveryKeeper::DueIn() const {
    if (!pending_) return std::nullopt;
    const Clock::time_point due =
        std::min(lastChange_ + timing_.quiet, firstChange_ + timing_.longest);
    const Clock::time_point now = now_();
    if (due <= now) return std::chrono::milliseconds(0);
    return std::chrono::ceil<std::chrono::milliseconds>(due - now);
}

void RecoveryKeeper::Tick() {
    const auto due = DueIn();
    if (due && due->count() == 0) CopyNow();
    if (OnScheduleChanged) OnScheduleChanged();
}

void RecoveryKeeper::CopyNow() {
    if (!pending_) return;
    pending_ = false;
    Post(Job{JobKind::Write, Snapshot(), {}});
}

void RecoveryKeeper::Finish() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void RecoveryKeeper::Discard() {
    pending_ = false;
    Post(Job{JobKind::Remove, {}, {}});
    Finish();
}

void RecoveryKeeper::AdoptCopy(const std::string& oldCopy) {
    savedGeneration_.reset();
    // The copy holds the picture as it is now: nothing to write until it changes.
    pending_ = false;
    Job job{JobKind::Adopt, {}, oldCopy};
    Post(std::move(job));
}

void RecoveryKeeper::Post(Job job) {
    {
        const std::lock_guard lock(mutex_);
        // A newer copy makes an older one not yet written worthless: drop it unwritten.
        if (job.kind == JobKind::Write && !jobs_.empty() && jobs_.back().kind == JobKind::Write)
            jobs_.pop_back();
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void RecoveryKeeper::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left to do
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        Do(job);
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

void RecoveryKeeper::Do(Job& job) {
    switch (job.kind) {
        case JobKind::Saved:
            savedFingerprint_ = PictureFingerprint(job.contents.picture);
            RemoveCopy();
            DropSpare();
            return;
        case JobKind::Remove:
            RemoveCopy();
            DropSpare();
            return;
        case JobKind::Adopt:
            savedFingerprint_.reset();
            // A copy that cannot be moved stays where it was, to be offered again; the pending
            // copy of this keeper then holds the same picture.
            RemoveCopy();
            MoveWithoutReplacing(job.oldCopy, copyPath_);
            return;
        case JobKind::Write:
            break;
    }
    // Back at the saved state (undone to it): nothing is at risk.
    if (savedFingerprint_ && *savedFingerprint_ == PictureFingerprint(job.contents.picture)) {
        RemoveCopy();
    } else {
        try {
            WriteRecoveryCopy(copyPath_, job.contents);
            problemTold_ = false;
        } catch (const EditorError& e) {
            if (!problemTold_ && OnProblem) OnProblem(e.message());
            problemTold_ = true;
        } catch (const std::bad_alloc&) {
            if (!problemTold_ && OnProblem) OnProblem("out of memory");
            problemTold_ = true;
        }
    }
    const std::lock_guard lock(mutex_);
    spare_ = std::move(job.contents.picture);
}

void RecoveryKeeper::DropSpare() {
    Bitmap gone;
    {
        const std::lock_guard lock(mutex_);
        std::swap(gone, spare_);
    }
}

void RecoveryKeeper::RemoveCopy() {
    RemoveFileIfThere(copyPath_);
}

}  // namespace quarn
