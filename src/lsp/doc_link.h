#pragma once
// Where the rules' documentation is: rules.md ships beside the programs, at
// PREFIX/share/doc/tessaron/rules.md for programs in PREFIX/bin (cmake
// --install, the release archives, each platform's npm package), so the
// server finds it from its own executable wherever the tree was unpacked.

#include <functional>
#include <string>
#include <string_view>

namespace tessaron::lsp {

// The rules.md to link: the one at `relative_doc_dir` from the folder of
// `executable` (its real path), else the one in `installed_doc_dir` (the
// configured install location); empty when `exists` finds neither.
std::string find_rules_doc(std::string_view executable, std::string_view relative_doc_dir,
                           std::string_view installed_doc_dir, const std::function<bool(const std::string&)>& exists);

// The file: URI of the running server's rules.md, found once; empty when
// there is none, and then diagnostics carry no link (a link to nothing
// would be worse).
const std::string& rules_doc_uri();

}  // namespace tessaron::lsp
