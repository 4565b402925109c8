/*
 * Holds the two-language message table and the main menu description. MessageTable::standard fills
 * a numbered row table and a table keyed by msg::Extra with English and Spanish pairs. get looks
 * up one text by row or id in a language. twin finds a message by its text in either language and
 * returns it in the other. mainMenu returns one static list of MenuEntry values. Each entry gives
 * its parent path, English label, Spanish label and shortcut, followed by flags.
 */
#include "viewer/messages.h"

namespace tesmar {

// Rows not passed to set, such as 35 to 37 and 39 to 48, keep whatever the table holds after
// default construction.
MessageTable MessageTable::standard() {
    MessageTable t;
    // The row is cast to size_t without a range check, so every row number used below must be
    // between 0 and kRows minus one. Column 0 takes the English text and column 1 the Spanish.
    auto set = [&](int row, const char* en, const char* es) { t.rows_[static_cast<std::size_t>(row)] = {en, es}; };
    set(0, "Open a NATIVE file (CTRL + O)", "Abra un fichero NATIVO (CTRL + O)");
    set(1, "Which is your COAST LINE bitmap for Meteosat?", "Cuál es su fichero con líneas de costa Meteosat?");
    set(2, "No zoom for images at low resolution. Please use the slider",
        "No amplía imágenes en baja resolución. Mejor use el control de resolución");
    set(3, "Select all the GRAPHIC files you wish in the loop", "Seleccione los ficheros gráficos para la animación");
    set(4, "Choose a met-7 file to open", "Seleccione un fichero de Met-7 para abrir");
    set(5, "No sunglint possible at this time", "No es posible el reflejo solar");
    set(6, "Choose a global coastline file", "Seleccione un fichero global de líneas de costa");
    set(7, "Select the NATIVE files for creating the GRAPHIC formats",
        "Seleccione los ficheros NATIVOS para la creación de ficheros gráficos");
    set(8, "Open an image (NATIVE) file", "Abra un fichero imagen (NATIVO)");
    set(9, "Choose the GRIB file", "Elija un fichero GRIB");
    set(10, "Choose the BUFR file", "Elija un fichero BUFR");
    set(11, "Click on the other end of the TRANSECT", "Pique en el otro extremo del TRANSECTO");
    set(12, "Choose an AVHRR file", "Elija un fichero AVHRR");
    set(13, "Click on the image for the 3.9-albedo distribution",
        "Pique en un área de la imagen para la distribución de albedo en 3.9");
    set(14, "Droplet distribution not possible on HRV or zoomed images",
        "Distribución de gotas sólo en canales normales sin ampliar");
    set(15, "The GRAPHICAL products are now in /creas", "Los ficheros gráficos están ahora en /creas");
    set(16, "Choose an AMV file", "Elija un fichero AMV");
    set(17, "Now choose an action from the menu", "Ahora escoja una acción del menú");
    set(18, "Click at two points to get a transect in all 11 channels",
        "Pique en dos puntos para analizar una línea en todos los 11 canales");
    set(19, "Comparison not possible on zoomed or hrv channel",
        "Comparación no prevista en imágenes ampliadas o de alta resolución");
    set(20, "Choose a GII file", "Elija un fichero GII");
    set(21, "Choose the HDF5 file", "Elija el fichero HDF5");
    set(22, "Select AVHRR files of a pass", "Elija ficheros AVHRR de un paso satelital");
    set(23, "Slicing not enabled for height-focus or hrv imagery",
        "Veteado en color no habilitado para realces y alta resolución");
    set(24, "Click close to the area with IASI profiles", "Pique cerca del área con perfiles IASI");
    set(25, "Profiles not enabled on zoomed images", "No hay perfiles sobre imágenes ampliadas");
    set(26, "Choose an IASI TWT sounding file", "Elija un fichero IASI con sondeos TWT");
    set(27, "If you have Goes products in your list, open one and choose the coastline file for Goes",
        "Si tiene productos de Goes en la lista, muestre una imagen y escoja línea de costa");
    set(28, "Which is your COAST LINE bitmap for Goes?", "Cuál es el fichero con líneas de costa Goes?");
    set(29, "Click at an image point to find dust concentration and temperature",
        "Pique en un punto para saber la concentración de polvo y su temperatura");
    set(30, "No dust calculation possible on the hrv channel. Use normal resolution",
        "No se puede calcular en imágenes de alta resolución. Pruebe en otras imágenes");
    set(31, "Choose your area at standard resolution", "Escoja su área en la resolución básica");
    set(32, "Click at a point for local enhancement", "Pique en un punto para ver con más claridad");
    set(33, "", "");
    set(34, "Which is your COAST LINE bitmap for MTSAT?", "Cuál es el fichero con líneas de costa MTSAT?");
    set(38, "Open a text file with the locations to be plotted",
        "Abra el fichero con las localidades que desea trazar en gráfico");
    set(49, "", "");

    // Works like set, but the slot is the enumerator's numeric value, so each id used must be
    // below Count.
    auto extra = [&](msg::Extra id, const char* en, const char* es) {
        t.extra_[static_cast<std::size_t>(id)] = {en, es};
    };
    // These messages have no numbered row and are looked up by their msg::Extra id.
    extra(msg::Extra::NoEntryToMake, "Choose an entry from the list, or type the name of a new one",
          "Elija una entrada de la lista, o escriba el nombre de una nueva");
    extra(msg::Extra::NoEntryToDelete, "Choose the entry to delete from the list",
          "Elija en la lista la entrada que desea borrar");
    extra(msg::Extra::GribNotDecoded, "This GRIB message could not be decoded",
          "Este mensaje GRIB no se pudo descodificar");
    extra(msg::Extra::NoMoreGribs, "No more gribs", "No hay más gribs");
    return t;
}

// A negative row, or one at kRows or above, returns a function-local static empty string, so the
// reference stays valid after the call. lang's numeric value is the column, following the
// English-then-Spanish order used in standard.
const std::string& MessageTable::get(int row, Lang lang) const {
    static const std::string empty;
    if (row < 0 || row >= kRows) return empty;
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(lang)];
}

// Any id at or after Count returns the empty string, so the check relies on Count being the last
// enumerator.
const std::string& MessageTable::get(msg::Extra id, Lang lang) const {
    static const std::string empty;
    if (id >= msg::Extra::Count) return empty;
    return extra_[static_cast<std::size_t>(id)][static_cast<std::size_t>(lang)];
}

// Searches the numbered rows first and then the extras, matching text against both languages, and
// returns the first match in language to. For example, "No hay más gribs" with to set to the
// English column gives "No more gribs". Empty text returns at once, so the empty rows 33 and 49,
// and any unset rows, are never matched. Text that is not found also gives an empty string, so the
// caller cannot tell it apart from an empty translation.
std::string MessageTable::twin(std::string_view text, Lang to) const {
    if (text.empty()) return {};
    for (const auto& row : rows_)
        if (row[0] == text || row[1] == text) return row[static_cast<std::size_t>(to)];
    for (const auto& row : extra_)
        if (row[0] == text || row[1] == text) return row[static_cast<std::size_t>(to)];
    return {};
}

// An empty parent makes an entry a top-level menu. A parent such as "Merge/Standard RGB .." places
// the entry under "Standard RGB .." inside "Merge". Entries with an empty Spanish label, such as
// "Natural", have no Spanish text here. "Take-off" and "Model GRIB1" give only four fields and
// leave the rest at MenuEntry's defaults. "Multi-index display" and "Decloud complex" pass a
// seventh value.
const std::vector<MenuEntry>& mainMenu() {
    // As a function-local static, the list is built on the first call. C++ makes that first
    // initialization thread-safe, and later calls reuse it.
    static const std::vector<MenuEntry> menu = {
        {"", "File", "Archivo", "", false, true},
        {"File", "Open image", "Abre fichero", "Ctrl+O", false, true},
        {"File", "Create bitmaps", "Crea bitmaps", "Ctrl+B", true, true},
        {"File", "Save as JPEG", "Guarda en jpeg", "Ctrl+J", true, true},
        {"File", "Save as bitmap", "Guarda en bitmap", "Ctrl+S", true, true},
        {"File", "Save as PNG", "Guarda en png", "", true, true},
        {"File", "Import graph", "Importa gráfico", "", false, true},
        {"File", "Setup product", "Elige productos", "Ctrl+Alt+P", false, true},
        {"File", "Change coastline", "Cambia fichero de costas", "Ctrl+Alt+L", false, true},
        {"File", "Tidy up", "Recoge", "Ctrl+T", false, true},
        {"File", "Control contrast", "Control de contraste", "Ctrl+F5", false, true},
        {"File", "Control composition", "Control de composición", "Ctrl+F6", false, true},
        {"File", "Quit", "Salir", "", false, true},  // no shortcut: Ctrl+Q is the temperature scatter's
        {"", "Display", "Visualiza", "", false, true},
        {"Display", "Show image", "Muestra imagen", "Ctrl+D", false, true},
        {"Display", "Anaglyph", "Anáglifo", "Ctrl+Alt+A", false, true},
        {"Display", "Contrast", "Realza", "Ctrl+E", true, true},
        {"Display", "Enhancement", "Alto contraste", "Ctrl+Alt+C", true, true},
        {"Display", "Re-colour", "Recolorea", "Ctrl+Alt+R", true, true},
        {"Display", "Colour", "Color", "Ctrl+A", true, true},
        {"Display", "GE animation", "Animación para GE", "Ctrl+Alt+Y", true, true},
        {"Display", "Animation", "Animación", "Ctrl+Alt+B", true, true},
        {"Display", "Sun glint", "Reflejo solar", "Ctrl+F7", true, true},
        {"Display", "Sun track", "Trayectoria solar", "", false, true},
        {"Display", "Series", "Serie temporal", "", false, true},
        {"Display", "Group enhance", "Realce en grupo", "", false, true},
        {"Display", "Take-off", "Despega", ""},
        {"", "Remap", "Proyección", "", false, true},
        {"Remap", "Mercator", "Mercator", "Ctrl+M", true, true},
        {"Remap", "Polar stereographic", "Polar estereográfica", "Ctrl+P", true, true},
        {"Remap", "(Zoom in)", "(Ampliación)", "Ctrl+W", true, true},
        {"Remap", "Zoom out", "Desamplía", "Ctrl+U", true, true},
        {"Remap", "Re-centre", "Recentra", "Ctrl+K", true, true},
        {"Remap", "Mercator group", "Mercator en grupo", "", false, true},
        {"Remap", "Orbit", "Órbita", "", false, true},
        {"", "Merge", "Mezclas", "", false, true},
        {"Merge", "Composite", "Composición", "Ctrl+C", false, true},
        {"Merge", "Complex composite", "Composición compleja", "Ctrl+X", false, true},
        {"Merge", "Temperature difference", "Diferencia", "Ctrl+L", false, true},
        {"Merge", "HRV coloured", "Alta resolución coloreada", "Ctrl+H", false, true},
        {"Merge", "Principal components", "Componentes principales", "Ctrl+N", true, true},
        {"Merge", "Multi-index display", "Varios índices", "Ctrl+Alt+G", false, true, true},
        {"Merge", "RGB creator", "Creador RGB", "", false, true},
        {"Merge", "Decloud complex", "Decloud complejo", "Ctrl+Alt+E", false, true, true},
        {"Merge", "Standard RGB ..", "RGB típicos", "", false, true},
        {"Merge/Standard RGB ..", "Dust", "Polvo", "", false, true},
        {"Merge/Standard RGB ..", "Night", "Nocturno", "", false, true},
        {"Merge/Standard RGB ..", "Convection", "Convección", "", false, true},
        {"Merge/Standard RGB ..", "Airmass", "Flujo", "", false, true},
        {"Merge/Standard RGB ..", "Natural", "", "", false, true},
        // Temporal statistics of a series of Native files ("Max - Actual" compares with the
        // picture on screen).
        {"Merge", "Temporal", "", "", false, true},
        {"Merge/Temporal", "Average image", "", "", false, true},
        {"Merge/Temporal", "Deviation image", "", "", false, true},
        {"Merge/Temporal", "Max - Min", "", "", false, true},
        {"Merge/Temporal", "Max image", "", "", false, true},
        {"Merge/Temporal", "Min image", "", "", false, true},
        {"Merge/Temporal", "Max - Actual", "", "", true, true},
        {"Merge", "Evolution RGB", "", "", false, true},
        {"Merge", "MSG Ozone", "Ozono MSG", "", true, true},
        {"Merge", "HRIT to Native", "HRIT en Native", "Ctrl+Alt+N", false, true},
        {"", "Plots", "Trazado", "", false, true},
        {"Plots", "(Temperature scatter)", "(Dispersión de temperaturas)", "Ctrl+Q", true, true},
        {"Plots", "Cloud Tops", "Topes nubosos", "Ctrl+Shift+F12", false, true},
        {"Plots", "GRIB", "", "", false, true},
        {"Plots/GRIB", "Model GRIB1", "Lee GRIB", "Ctrl+G"},  // an entry without an action
        {"Plots/GRIB", "OSI SST or model data", "SAF SST o modelos", "Ctrl+Alt+S", false, true},
        {"Plots/GRIB", "Fires", "Incendios", "Ctrl+F", false, true},
        {"Plots", "BUFR", "", "", false, true},
        {"Plots/BUFR", "Sounding TOVS", "Sondeos TOVS", "Ctrl+F4", true, true},
        {"Plots/BUFR", "Atmospheric motion", "Vientos", "Ctrl+Alt+W", true, true},
        {"Plots/BUFR", "Instability", "Inestabilidad", "Ctrl+Alt+I", true, true},
        {"Plots/BUFR", "Profiling IASI", "Perfiles de IASI", "Ctrl+Alt+T", true, true},
        {"Plots/BUFR", "Any BUFR", "", "", false, true},
        {"Plots", "HDF5", "", "", false, true},
        {"Plots/HDF5", "Land SAF", "", "Ctrl+Alt+H", true, true},
        {"Plots/HDF5", "O3 SAF", "", "Ctrl+Alt+Z", true, true},
        {"", "Polar", "", "", false, true},
        {"Polar", "Open", "Abre", "Ctrl+Alt+O", false, true},
        {"Polar", "Display", "Visualiza", "Ctrl+Alt+V", true, true},
        {"Polar", "Sentinel", "Sentinel", "Shift+F4", false, true},
        {"Polar", "Sentinel product", "Producto Sentinel", "", false, true},
        {"", "Lrit", "", "", false, true},
        {"Lrit", "Open", "Abre", "", false, true},
        {"Lrit", "Display", "Muestra", "Ctrl+Alt+D", false, true},
        {"Lrit", "GOES Composite", "Composición", "Ctrl+Alt+X", false, true},
        {"Lrit", "AHI Composite", "Composición AHI", "", false, true},
        {"Lrit", "Bunzip decompress", "Descomprime bz2", "", false, true},
        {"Lrit", "Decompress", "Descomprime", "", false, true},
        {"Lrit", "Heating in K", "", "", true, true},  // a temporal statistic of the picture on screen
        {"", "About", "Info", "", false, true},
        {"About", "Start processing", "Procesa lo recibido", "", false, true},
        {"About", "Spanish menu", "Menú en español", "", false, true},
        {"About", "About Tesmar", "Acerca de Tesmar", "", false, true},
    };
    // Returns a reference to the single static list, so every caller sees the same entries in the
    // same order.
    return menu;
}

}  // namespace tesmar

