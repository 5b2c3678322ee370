/*
 * Keeps what the editor remembers from one run to the next as key and value pairs in a QSettings
 * store. UseStore hands the store over. While there is none, the readers return defaults or empty
 * values and the writers do nothing, so callers need no check of their own. The undo budget, the
 * recent pictures and the tile grid are checked or tidied when read, because the stored text may
 * have been changed outside the editor.
 */
#include "ui/editor_settings.h"

#include <QFileInfo>
#include <QSettings>

#include "document/undo_history.h"
#include "widgets/std_text.h"

namespace quarn {

namespace {

const QString kLastPaletteKey = QStringLiteral("palette/last");
const QString kPaletteOffsetKey = QStringLiteral("palette/offset");
const QString kPaletteSixBitKey = QStringLiteral("palette/sixBit");
const QString kRecentKey = QStringLiteral("recent/pictures");
const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kHistoryBudgetKey = QStringLiteral("History/BudgetMB");
const QString kTileGridShownKey = QStringLiteral("tiles/shown");

// The tile grid's five numbers, each under its own key.
struct TileGridKey {
    const char* key;
    int TileGrid::*field;
};
// Loading and saving both walk this table, so a number is read back under the key it was written
// to. A new field of the grid needs a row here to be remembered.
const TileGridKey kTileGridKeys[] = {
    {"tiles/cellWidth", &TileGrid::cellWidth},
    {"tiles/cellHeight", &TileGrid::cellHeight},
    {"tiles/offsetX", &TileGrid::offsetX},
    {"tiles/offsetY", &TileGrid::offsetY},
    {"tiles/gap", &TileGrid::gap},
};

QString FolderKey(const QString& dialog) {
    return QStringLiteral("folders/") + dialog;
}

}  // namespace

EditorSettings::EditorSettings() = default;
EditorSettings::~EditorSettings() = default;

// Takes ownership and destroys any store held before. Null is allowed and turns remembering off.
void EditorSettings::UseStore(std::unique_ptr<QSettings> store) {
    store_ = std::move(store);
}

std::unique_ptr<QSettings> EditorSettings::UserPlace() {
    return std::make_unique<QSettings>(QStringLiteral("quarn"), QStringLiteral("quarn-kiv-editor"));
}

// The switch is taken out of arguments, however often it occurs, so that code reading the list
// afterwards doesn't meet it.
std::unique_ptr<QSettings> SettingsForArguments(QStringList& arguments) {
    if (arguments.removeAll(QStringLiteral("--no-settings")) > 0) return nullptr;
    return EditorSettings::UserPlace();
}

PaletteSource EditorSettings::LastPalette() const {
    PaletteSource palette;
    if (!store_) return palette;
    palette.path = ToStdString(store_->value(kLastPaletteKey).toString());
    bool ok = false;
    const qlonglong offset = store_->value(kPaletteOffsetKey).toLongLong(&ok);
    // A missing or unreadable number leaves the offset as PaletteSource starts it, which keeps "no
    // offset" distinct from a stored 0.
    if (ok) palette.offset = offset;
    const QVariant sixBit = store_->value(kPaletteSixBitKey);
    if (sixBit.isValid())
        palette.sixBit = sixBit.toBool() ? SixBitChoice::Always : SixBitChoice::Never;
    return palette;
}

void EditorSettings::SetLastPalette(const PaletteSource& palette) {
    if (!store_) return;
    // Stored absolute, since a relative path would point elsewhere when the next run starts in
    // another folder.
    store_->setValue(kLastPaletteKey, QFileInfo(ToQString(palette.path)).absoluteFilePath());
    // Without the removal, an offset left by the previous palette would be applied to this one.
    if (palette.offset)
        store_->setValue(kPaletteOffsetKey, static_cast<qlonglong>(*palette.offset));
    else
        store_->remove(kPaletteOffsetKey);
    // Guess is stored as no key at all; true stands for Always and false for Never.
    if (palette.sixBit == SixBitChoice::Guess)
        store_->remove(kPaletteSixBitKey);
    else
        store_->setValue(kPaletteSixBitKey, palette.sixBit == SixBitChoice::Always);
}

void EditorSettings::ForgetLastPalette() {
    if (!store_) return;
    store_->remove(kLastPaletteKey);
    store_->remove(kPaletteOffsetKey);
    store_->remove(kPaletteSixBitKey);
}

std::size_t EditorSettings::HistoryBudget() const {
    if (!store_) return UndoHistory::kDefaultBudget;
    bool ok = false;
    const qulonglong megabytes = store_->value(kHistoryBudgetKey).toULongLong(&ok);
    // Up to a million megabytes: more is a slip of the keyboard, not a budget.
    if (!ok || megabytes < 1 || megabytes > 1024 * 1024) return UndoHistory::kDefaultBudget;
    // Megabytes to bytes: 64 becomes 64 << 20 = 67108864.
    return static_cast<std::size_t>(megabytes) << 20;
}

QString EditorSettings::LastFolder(const QString& dialog) const {
    return store_ ? store_->value(FolderKey(dialog)).toString() : QString();
}

void EditorSettings::SetLastFolder(const QString& dialog, const QString& folder) {
    // An empty folder leaves the remembered one in place.
    if (store_ && !folder.isEmpty()) store_->setValue(FolderKey(dialog), folder);
}

QStringList EditorSettings::RecentPictures() const {
    if (!store_) return {};
    QStringList paths = store_->value(kRecentKey).toStringList();
    // A file edited by hand may hold more, or empty entries: the menu shows what the editor
    // would have kept.
    paths.removeAll(QString());
    // The first of equal paths stays, so a picture keeps its most recent place. The cut to the
    // maximum comes last, so that empty or repeated entries use up no places.
    paths.removeDuplicates();
    return paths.mid(0, kMaxRecentPictures);
}

void EditorSettings::SetRecentPictures(const QStringList& paths) {
    if (store_) store_->setValue(kRecentKey, paths.mid(0, kMaxRecentPictures));
}

void EditorSettings::AddRecentPicture(const QString& path) {
    if (!store_ || path.isEmpty()) return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = RecentPictures();
    // Removing before prepending moves a known picture to the front: A, B, C with C added becomes
    // C, A, B. On a full list a new path pushes out the last one.
    paths.removeAll(absolute);
    paths.prepend(absolute);
    SetRecentPictures(paths);
}

QStringList EditorSettings::PruneMissingPictures() {
    const QStringList before = RecentPictures();
    QStringList kept;
    for (const QString& path : before)
        if (QFileInfo(path).isFile()) kept << path;
    // Writes only when a path was dropped.
    if (kept != before) SetRecentPictures(kept);
    return kept;
}

void EditorSettings::RemoveRecentPicture(const QString& path) {
    QStringList paths = RecentPictures();
    // Compares the exact text, so path must be given as RecentPictures returns it.
    if (paths.removeAll(path) > 0) SetRecentPictures(paths);
}

QByteArray EditorSettings::WindowGeometry() const {
    return store_ ? store_->value(kGeometryKey).toByteArray() : QByteArray();
}

void EditorSettings::SetWindowGeometry(const QByteArray& geometry) {
    if (store_) store_->setValue(kGeometryKey, geometry);
}

}  // namespace quarn

namespace quarn {

std::optional<TileGrid> EditorSettings::LastTileGrid() const {
    if (!store_) return std::nullopt;
    TileGrid grid;
    for (const TileGridKey& k : kTileGridKeys) {
        bool ok = false;
        const int value = store_->value(QString::fromLatin1(k.key)).toInt(&ok);
        // One missing or unreadable number discards the whole grid, so stored and default values
        // are never mixed.
        if (!ok) return std::nullopt;
        grid.*k.field = value;
    }
    if (!TileGridUsable(grid)) return std::nullopt;
    return grid;
}

void EditorSettings::SetLastTileGrid(const TileGrid& grid) {
    if (!store_) return;
    for (const TileGridKey& k : kTileGridKeys)
        store_->setValue(QString::fromLatin1(k.key), grid.*k.field);
}

// Kept apart from the grid's numbers, so hiding the grid doesn't lose its measures. A missing key
// reads as hidden.
bool EditorSettings::TileGridShown() const {
    return store_ && store_->value(kTileGridShownKey).toBool();
}

void EditorSettings::SetTileGridShown(bool shown) {
    if (store_) store_->setValue(kTileGridShownKey, shown);
}

}  // namespace quarn
