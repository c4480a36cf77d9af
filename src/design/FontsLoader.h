#pragma once

#include "JsonSerializableModel.h"

class BuildConfig;

#include <QCoro/QCoroTask>
#include <QStringList>

// Font files of the white-label design.
class FontsLoader {
public:
    // Every "font_family" value, in order of discovery without repeats, of the preset objects of the
    // configuration service's answer: "general_config"/"config", every brand's "config" and every
    // "config" of its localizations. Throws JsonDecodeError when "brands", a brand's "config" or
    // its "localizations" is missing.
    static QStringList collectFontFamilies(const Json& response);
    // Downloads every collected value that is a file path ("fonts/Brand.ttf") from `host` and saves
    // it in the documents folder under its file name. Fails with AppBuilderException.
    static QCoro::Task<void> download(QString host, Json response);

    // The font families the design configurations of `config` name, at any depth of the three preset
    // objects of the general, every localization's and every brand's configuration.
    static QStringList collectFontFamilies(const BuildConfig& config);
    // Makes every family of `config` available to the text renderer: one the renderer already knows
    // (built in or installed) is skipped; otherwise the first font asset "assets/fonts/{family}...",
    // else the first file "{family}.ttf|otf..." directly in the documents folder. A family found
    // nowhere is drawn in the fallback families (see installFallbacks). Answers the families added.
    static QStringList loadFonts(const BuildConfig& config);
    // The free families the designed ones are drawn with when the build brings no font file.
    static void installFallbacks();
};
