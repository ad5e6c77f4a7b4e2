/// @file The print options of the main frame, which the text views print with.
#pragma once

namespace app {

/// Print options (section "PrintSettings"). The metric flag and the margins
/// are not stored: they come from the locale and last for the run.
struct PrintSettingsRec {
    bool PrintHeader = false;
    bool PrintFooter = false;
    bool Metric = true;             ///< the locale measures in metric units
    bool PrintLineNumbers = false;
    /// Margins in hundredths of a millimetre (metric) or thousandths of an
    /// inch: 1500 or 600, 15 mm or 0.6 inch either way.
    int MarginLeft = 1500;
    int MarginTop = 1500;
    int MarginRight = 1500;
    int MarginBottom = 1500;
    int PrintFormat = 0;

    bool operator==(const PrintSettingsRec&) const = default;
};

}  // namespace app
