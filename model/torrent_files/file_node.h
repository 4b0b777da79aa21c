#pragma once
// The add-torrent dialog's file tree: nodes addressed by their index, the
// root (a folder named after the torrent) at index 0. The dialog builds the
// tree from the torrent's file list and owns it; the tree's rows read the
// fields below, and later work on the torrent dialogs adds its own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harvel::model {

enum class FileNodeKind : std::uint8_t { Folder = 0, File = 1 };

struct FileNode {
    FileNodeKind kind = FileNodeKind::Folder;
    std::string name;                    // one path component; the root's is the torrent's name
    std::vector<std::size_t> children;   // at first in the order the torrent's file list names them
    std::uint64_t size = 0;              // a file's bytes; a folder's is the sum below it
    bool wanted = true;                  // a file is downloaded; folders read their files
    bool expanded = false;               // a folder shows its children
    std::size_t depth = 0;               // the root 0, each child one deeper than its folder
    std::optional<std::size_t> file;     // a file's index in the torrent's list, padding counted
};

using FileTree = std::vector<FileNode>;

enum class CheckState : std::uint8_t { Unchecked, Mixed, Checked };

// Checked when every file at or below the node is wanted, mixed when some
// are, unchecked when none are (or it holds no file).
CheckState node_check_state(const FileTree& tree, std::size_t node);
// Every file at or below the node becomes wanted, or unwanted.
void set_files_wanted(FileTree& tree, std::size_t node, bool wanted);
// The rows of the tree: depth first from the root, children in stored
// order, entering a folder only when it is expanded; the root included.
std::vector<std::size_t> listed_nodes(const FileTree& tree);

}  // namespace harvel::model
