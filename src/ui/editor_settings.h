#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <memory>
#include <optional>

#include "formats/palette_formats.h"
#include "operations/tile_grid.h"

class QSettings;

namespace quarn {

// What the editor remembers between runs: the palette file last used, the folder of each file
// dialog, the recently opened or saved pictures and the window's size and place. Kept by
// QSettings; without a store (the start of every run until one is given, --no-settings, the tests)
// nothing is remembered and nothing is stored.
//
// A settings file that cannot be read reads as empty, and one that cannot be written keeps what
// it had: QSettings reports both only through its status, which nothing here needs, so neither
// ever stops the editor or changes anything else.
class EditorSettings {
public:
    static constexpr int kMaxRecentPictures = 8;

    EditorSettings();
    ~EditorSettings();
    EditorSettings(const EditorSettings&) = delete;
    EditorSettings& operator=(const EditorSettings&) = delete;

    // The one seam: where the settings are kept from now on. The desktop's usual place is
    // UserPlace(); tests give a QSettings(path, QSettings::IniFormat) of their own. nullptr:
    // nothing remembered or stored.
    void UseStore(std::unique_ptr<QSettings> store);
    static std::unique_ptr<QSettings> UserPlace();

    // The palette file last loaded, with the offset it was read at and its 6-bit state, so that the
    // next start reads the very same palette; an empty path when none. A store written before the
    // offset and the 6-bit state were kept gives the path alone: read by its content, 6-bit
    // guessed, as it was loaded then.
    PaletteSource LastPalette() const;
    void SetLastPalette(const PaletteSource& palette);
    void ForgetLastPalette();

    // The folder a file dialog (by its name: "open", "save") last chose a file in; empty when none.
    QString LastFolder(const QString& dialog) const;
    void SetLastFolder(const QString& dialog, const QString& folder);

    // The pictures last opened or saved, newest first, at most kMaxRecentPictures, each once.
    QStringList RecentPictures() const;
    // Puts path (made absolute) first, dropping an older entry of the same file.
    void AddRecentPicture(const QString& path);
    // The list without the files that are no longer there; stores the shorter list.
    QStringList PruneMissingPictures();
    void RemoveRecentPicture(const QString& path);

    // The most memory the undo history keeps, in bytes: "History/BudgetMB" megabytes (a user sets
    // it in the store; the editor never writes it). Without a store, or when the value is not a
    // whole number of at least one megabyte, the history's own default (512 MB).
    std::size_t HistoryBudget() const;

    // The tile grid last set in its dialog: none when none was, or when what is stored is not a
    // usable grid (TileGridUsable). The grid is the editor's, never the picture's.
    std::optional<TileGrid> LastTileGrid() const;
    void SetLastTileGrid(const TileGrid& grid);
    // Whether the tile grid was shown when it was last turned on or off.
    bool TileGridShown() const;
    void SetTileGridShown(bool shown);

    // The main window's size and place, as QWidget::saveGeometry gives them.
    QByteArray WindowGeometry() const;
    void SetWindowGeometry(const QByteArray& geometry);

private:
    void SetRecentPictures(const QStringList& paths);

    std::unique_ptr<QSettings> store_;
};

// The store a run starts with, from its command-line arguments (the program's name taken out):
// "--no-settings" is taken out of them and gives none (a clean start that stores nothing);
// otherwise the desktop's usual place.
std::unique_ptr<QSettings> SettingsForArguments(QStringList& arguments);

}  // namespace quarn
