#pragma once

#include <QString>
#include <string>

class QWidget;

namespace quarn {

class Prompts;

// The save dialog asked about the name as typed; a writer that completes it with an extension
// would otherwise replace a file nobody was asked about. True when writing completed may go
// ahead: it is the name chosen, it does not exist yet, or the user agrees to replace it.
bool MayReplaceCompleted(Prompts& prompts, QWidget* parent, const QString& chosen,
                         const std::string& completed, const QString& caption);

}  // namespace quarn
