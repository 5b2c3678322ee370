#pragma once

#include "document/image_document.h"

namespace quarn {

// Gives the document a history of `newest` recorded edits of the picture as it is, with Top at
// `top`: recorded through the history itself, as a stroke or a command records them.
inline void RecordHistory(ImageDocument& doc, int top, int newest) {
    doc.History().TakeBase(doc);
    for (int i = 0; i < newest; ++i) doc.History().Push(doc);
    while (doc.History().Top() > top) doc.History().StepBack(doc);
}

}  // namespace quarn
