// The document types: their strings, file filters, open-dialog settings and factories.
#pragma once

#include "framework/MenuLayout.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VDocument;

/// One filter of a file dialog: the text shown and its patterns ("*.wsp").
struct VFileFilter {
    std::string name;
    std::string patterns;
    friend bool operator==(const VFileFilter&, const VFileFilter&) = default;
};

/// Splits a bar-separated filter string (" Workspaces (*.wsp) | *.wsp ||") into
/// its name and pattern pairs; the texts are kept as written, blanks included.
std::vector<VFileFilter> ParseFileFilter(std::string_view text);

/// One kind of document: its resource number (which also names its menu and
/// icon), its document-type string and how its files are chosen.
struct VDocumentType {
    /// The fields of the document-type string, separated by newlines there.
    enum class Field {
        WindowTitle,
        DocName,
        FileNewName,
        FilterName,
        FilterExt,
        RegFileTypeId,
        RegFileTypeName
    };

    int resourceId = 0;
    std::string docString;
    VMenuKind menu = VMenuKind::NoDocument;
    /// The open dialog: the kind directory below the application directory, the
    /// default extension and the filter in bar-separated form.
    std::string directory;
    std::string defaultExtension;
    std::string openFilter;
    /// Whether a new, empty document of the kind can be made (images cannot).
    bool canCreate = true;
    /// Makes an empty document of the kind; empty while the kind has no document class.
    std::function<std::unique_ptr<VDocument>()> createDocument;
    /// Further extensions the kind opens (images: ".png").
    std::vector<std::string> otherExtensions;

    /// One field of the document-type string (empty when it has fewer fields).
    std::string GetDocString(Field field) const;
    /// True when the path ends in the type's extension or one of the others (letter case ignored).
    bool MatchesExtension(std::string_view path) const;
    /// True when documents of the kind can be made at all.
    bool IsAvailable() const { return static_cast<bool>(createDocument); }

private:
    static bool EndsWithIgnoringCase(std::string_view path, std::string_view ext);
};

/// The five document types in the order the application registers them
/// (workspace, render settings, environment, material, image), without factories.
std::vector<VDocumentType> StandardDocumentTypes();
