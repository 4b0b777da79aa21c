#pragma once
// The name a file's type is shown under in an icon set, from the type's
// generic icon name in the freedesktop naming and the file's extension,
// and that generic name of a file name as the desktop's type database
// (shared-mime-info, through GIO) guesses it from the name alone.

#include <string>
#include <string_view>

namespace harvel::ui::themeicons {

// "ft-pdf" and "ft-torrent" by the exact lower-case extension, else by the
// generic name ("package-x-generic" is "ft-archive", "folder" is
// "cat-folder" ...); "ft-generic" for any name the table lacks.
std::string_view names(std::string_view generic_icon_name, std::string_view extension);

// The generic icon name of the type guessed from a file name such as
// "x.zip" ("package-x-generic"); empty when the database names none. Reads
// the type database once a process, then answers from memory; each name
// is asked once a thread.
// Until load_type_database has run, once defer_type_database was called,
// the empty name (the generic icon), kept for no name.
const std::string& generic_icon_name(std::string_view file_name);

// From now on generic_icon_name waits for load_type_database instead of
// reading the database itself on the thread that asks (the window's).
void defer_type_database();

// Reads the type database (a job's thread: it reads the desktop's files);
// generic_icon_name answers from memory after it.
void load_type_database();

}  // namespace harvel::ui::themeicons
