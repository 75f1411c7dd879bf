#include "Font_Lookup.h"

#include <fontconfig/fontconfig.h>

#include <stdexcept>

namespace {

// The system's font configuration with its fonts, as FcInitLoadConfigAndFonts
// makes it, but without the library's extra reading of every configuration
// template it ships (kept only to list them, never applied; a third of the
// load). When the configuration cannot be read or names no cache folder,
// the library's own loader makes it, with its fallbacks and warnings.
FcConfig* load_font_configuration() {
  FcConfig* config = FcConfigCreate();
  if (config && FcConfigParseAndLoad(config, nullptr, FcTrue)) {
    FcStrList* cache_folders = FcConfigGetCacheDirs(config);
    const bool has_cache_folder = cache_folders && FcStrListNext(cache_folders) != nullptr;
    if (cache_folders) FcStrListDone(cache_folders);
    if (has_cache_folder && FcConfigBuildFonts(config)) return config;
  }
  if (config) FcConfigDestroy(config);
  return FcInitLoadConfigAndFonts();
}

}  // namespace

// Looks the family up in a font configuration of its own, destroyed again
// afterwards, so that nothing of fontconfig outlives the lookup (the default
// configuration FcInit makes is never freed and shows as a leak).
std::string font_file_for(const std::string& family) {
  FcConfig* config = load_font_configuration();
  if (!config) throw std::runtime_error("The font configuration could not be loaded");
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  FcChar8* name = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch)
    file = reinterpret_cast<const char*>(name);
  if (match) FcPatternDestroy(match);
  FcConfigDestroy(config);
  if (file.empty()) throw std::runtime_error("No font found for \"" + family + "\"");
  return file;
}
