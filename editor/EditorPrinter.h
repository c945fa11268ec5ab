// Printing an editor text: the print dialog, or with no printer a PDF file the user names.
#pragma once

#include <string>

class QWidget;
class EditorDocument;
class EditorHost;

// Prints the document's text, or its block when the user chooses the selection (offered only
// while there is a block). Ends with the status "File printed." or "Block printed.".
// False when the user cancelled or nothing could be printed (a file that cannot be created is
// told); the status is then left to the caller.
bool PrintEditorText(QWidget* owner, const EditorDocument& doc, const std::string& title, EditorHost& host);
