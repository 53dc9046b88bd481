// CMaterialView: the material window, a form view over a CMaterialDoc with its live preview.
#pragma once

#include "framework/qt/FormView.h"
#include "material/LivePreview.h"
#include "material/MaterialEditor.h"
#include "material/qt/TextureDialogs.h"

#include <array>
#include <memory>

class CMaterialDoc;
class QCheckBox;
class QLabel;
class QListWidget;
class VAppDirectory;
class VColorButton;
class VMaterialPreviewHost;
class VProfile;

/// What the material window uses of the application beyond its document and shell.
struct VMaterialViewServices {
    const VAppDirectory& app;
    /// The renderer for Preview and the live thumbnail; none: both are unavailable.
    VMaterialPreviewHost* preview = nullptr;
    /// Where the live preview's settings are kept; none: the defaults.
    VProfile* profile = nullptr;
};

/// Names the material, sets its four colours, hardness, index of refraction and Phong flag,
/// and adds, drops and edits its textures. The rules are VMaterialEditor's; the window holds
/// its controls, runs the dialogs and shows a thumbnail of the material that is rendered
/// again in the background after every change.
class CMaterialView : public VFormView {
    Q_OBJECT
public:
    static constexpr int kName = 147, kColor = 179, kSpecular = 182, kReflect = 180, kFilter = 181,
                         kHardness = 184, kIndex = 185, kPhong = 183, kTextures = 166, kAdd = 258,
                         kDrop = 259, kProperties = 260;

    CMaterialView(CMaterialDoc& document, VShell& shell, const VMaterialViewServices& services,
                  QWidget* parent = nullptr);
    ~CMaterialView() override;

    std::string HelpTopic() const override { return "material.html"; }
    void OnInitialUpdate() override;

    VMaterialEditor& Editor() { return editor; }
    VColorButton* ColorButton(int id) const;
    QListWidget* TextureList() const { return list; }
    QLabel* Thumbnail() const { return thumbnail; }
    QCheckBox* LiveCheck() const { return liveCheck; }

    /// Runs the exchange in the saving direction, then puts the values and the working
    /// textures into the document; false (nothing taken) when a control was refused.
    bool TransferToDocument();
    /// The button handlers.
    void Add();
    void Drop();
    void Properties();
    /// A click on a colour button: the Select Color dialog; on OK the colour is taken.
    void EditColor(int id);
    /// The Preview command on a scene.
    void Preview(VPreviewScene scene);
    /// Undo and redo of the window's edits.
    void Undo();
    void Redo();
    /// Turns the live preview on or off (remembered in the profile).
    void SetLivePreview(bool on);
    /// How many thumbnails were shown so far.
    int ThumbnailsShown() const { return thumbnailsShown; }

protected:
    void DoDataExchange(VDataExchange& dx) override;
    void CopyFromDocument() override;

private:
    static constexpr std::array<int, 4> kColorIds{kColor, kSpecular, kReflect, kFilter};
    static constexpr std::array<const char*, 4> kColorNames{"Color", "Specular", "Reflect",
                                                            "Filter"};
    VColorButton* AddColorButton(int id, const char* text, int x, int y);
    CVector& ColorValue(int id);
    /// Fills the list from the editor's texture names and selection.
    void ShowTextures();
    /// Takes a typed number when it passes its check, for the thumbnail and undo.
    void NumberEdited(int id);
    void RequestThumbnail();
    void ShowThumbnail(const VImage& picture, uint64_t request);
    void RegisterCommands();

    CMaterialDoc& material;
    VMaterialViewServices services;
    VQtTextureDialogs dialogs;
    VMaterialEditor editor;
    VLivePreviewSettings liveSettings;
    QListWidget* list = nullptr;
    QLabel* thumbnail = nullptr;
    QCheckBox* liveCheck = nullptr;
    int thumbnailsShown = 0;
    bool filling = false;
    std::unique_ptr<VLivePreview> live;
};
