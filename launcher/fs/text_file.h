// Whole-file text I/O for the launcher's ini and language files.
#ifndef KIV_LAUNCHER_TEXT_FILE_H
#define KIV_LAUNCHER_TEXT_FILE_H

#include <string>

enum class TextFileResult { kOk, kMissing, kUnreadable };

// Reads the whole file as bytes (no line-end translation).
TextFileResult TextFileRead(const std::string& path, std::string* text);

// Replaces the file's content: writes a temporary file beside it and moves it
// over the old one, so a reader sees either the old or the new file, never a
// half-written one. False when nothing could be written (the old file stays).
bool TextFileReplace(const std::string& path, const std::string& text);

// Creates the missing folders of the path's folder (the file name is ignored).
void TextFilePrepareFolder(const std::string& path);

#endif
