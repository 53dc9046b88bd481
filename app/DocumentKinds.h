// Where each document kind plugs its document class and its window into the application.
#pragma once

class VApplication;

/// Gives the five document kinds the document classes and view factories that
/// exist; a kind without them stays unavailable (its chooser button is disabled).
void PlugInDocumentKinds(VApplication& app);
