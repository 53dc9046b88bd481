// The five document types and their strings.
#include "framework/DocumentType.h"

#include <algorithm>
#include <cctype>

// Supplies the texts that describe each kind of document and the parsing that takes them apart.
// StandardDocumentTypes fills the table, GetDocString cuts single fields out of the
// newline-separated string, and MatchesExtension uses the extension field to decide whether a path
// belongs to a type. ParseFileFilter splits at every bar first and pairs the pieces afterwards, so
// a text without a closing bar still yields its last piece.
std::vector<VFileFilter> ParseFileFilter(std::string_view text) {
    std::vector<VFileFilter> filters;
    std::vector<std::string_view> parts;
    while (!text.empty()) {
        size_t bar = text.find('|');
        parts.push_back(text.substr(0, bar));
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    // " Workspaces (*.wsp) | *.wsp ||" splits into a name, a pattern and one empty piece; the i +
    // 1 bound drops that piece because it has no partner.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) break; // the "||" that ends the list
        filters.push_back({std::string(parts[i]), std::string(parts[i + 1])});
    }
    return filters;
}

std::string VDocumentType::GetDocString(Field field) const {
    std::string_view rest = docString;
    // Skips one newline per field, so the enum order must equal the order in the string. FilterExt
    // has the value 4: passing four newlines of the workspace string leaves ".wsp" in front. The
    // leading newline there makes WindowTitle empty.
    for (int i = 0; i < static_cast<int>(field); ++i) {
        size_t newline = rest.find('\n');
        if (newline == std::string_view::npos) return {};
        rest.remove_prefix(newline + 1);
    }
    return std::string(rest.substr(0, rest.find('\n')));
}

bool VDocumentType::MatchesExtension(std::string_view path) const {
    for (const std::string& other : otherExtensions)
        if (EndsWithIgnoringCase(path, other)) return true;
    return EndsWithIgnoringCase(path, GetDocString(Field::FilterExt));
}

bool VDocumentType::EndsWithIgnoringCase(std::string_view path, std::string_view ext) {
    // An empty extension matches nothing, which covers a type string that lacks the field. The
    // path must also be longer than the extension, so a bare ".wsp" does not match.
    if (ext.empty() || path.size() <= ext.size()) return false;
    std::string_view tail = path.substr(path.size() - ext.size());
    return std::equal(tail.begin(), tail.end(), ext.begin(), ext.end(), [](char a, char b) {
        // The casts matter because tolower is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// The values are positional and must follow the member order of VDocumentType. The factory slot is
// left empty, so IsAvailable is false for each type until createDocument is assigned.
std::vector<VDocumentType> StandardDocumentTypes() {
    std::vector<VDocumentType> types(5);
    types[0] = {
        3,
        "\nWSP\nWorkspace\nWorkspace Files (*.wsp)\n.wsp\nWorkspaceFileType\nWorkspace File Type",
        VMenuKind::Workspace,
        "WORKSPCE",
        "WSP",
        " Workspaces (*.wsp) | *.wsp ||",
        true,
        {},
        {}};
    types[1] = {
        113,
        "\nRDR\nRender Settings\nRender Files (*.rdr)\n.rdr\nRenderFileType\nRender File Type",
        VMenuKind::Render,
        "RENDER",
        "RDR",
        " Render Settings (*.rdr) | *.rdr ||",
        true,
        {},
        {}};
    types[2] = {4,
                "\nENV\nEnvironment\nEnvironment Files "
                "(*.env)\n.env\nEnvironmentFileType\nEnvironment File Type",
                VMenuKind::Environment,
                "ENVIRONM",
                "ENV",
                " Environment Settings (*.env) | *.env ||",
                true,
                {},
                {}};
    types[3] = {
        5,
        "\nMAT\nMaterial\nMaterial Files (*.mat)\n.mat\nMaterialFileType\nMaterial File Type",
        VMenuKind::Material,
        "MATERIAL",
        "MAT",
        " Materials (*.mat) | *.mat ||",
        true,
        {},
        {}};
    // With canCreate false, NewDocument refuses this type even once it has a factory. The extra
    // ".png" lets "photo.PNG" match as well as ".jpg" names.
    types[4] = {110,
                "\nJPG\nImage\nImage Files (*.jpg)\n.jpg\nImageFileType\nImage File Type",
                VMenuKind::Image,
                "IMAGE",
                "JPG",
                " Images (*.jpg) | *.jpg | PNG Images (*.png) | *.png ||",
                false,
                {},
                {".png"}};
    return types;
}
