/*
 * Registers ReportLevel with Qt's meta-type system under its short and its qualified name.
 */
#include "document.h"

#include <QMetaType>

namespace Document {

void registerMetaTypes()
{
    qRegisterMetaType<Document::ReportLevel>("ReportLevel");
    // Queued signals look an argument's type up by the name written in the signature, so both
    // spellings are registered.
    qRegisterMetaType<Document::ReportLevel>("Document::ReportLevel");
}

}
