#pragma once

#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/station_lock.h"
#include "viewer/ui/qt_host.h"
#include "viewer/viewer.h"
#include "viewer/compose/temporal_stats.h"
#include "viewer/analysis/time_series.h"
#include "viewer/analysis/cloud_table.h"
#include "viewer/analysis/droplet.h"
#include "viewer/analysis/glass.h"
#include "viewer/analysis/glass_mode.h"
#include "viewer/analysis/scatter_place.h"
#include "viewer/compose/import_group.h"
#include "viewer/analysis/transect_clicks.h"
#include "viewer/formats/bufr_layouts.h"
#include "viewer/formats/grib_session.h"
#include "viewer/formats/ui/saf_window.h"
#include "viewer/missions/metop_orbit.h"

class QLabel;
class QLineEdit;
class QSpinBox;
class QSlider;
class QCheckBox;
class QGroupBox;
class QTimer;
class QVBoxLayout;

namespace tesmar::ui {

class PictureView;
class FineContrastWindow;
class ComplexCompositeDialog;
class HrvColourWindow;
class ColourEditorWindow;
class RestrictColourWindow;
class RemapCornersDialog;
class ProjectionWindow;
class ProductWindow;
class HritWindow;
class AnimationWindow;
class SequenceWindow;
class GribWindow;
class BufrWindow;
class ProfileWindow;
class DropletWindow;
class ScatterogramWindow;
class ScatterWindow;
class DecloudWindow;
class OrbitWindow;
class PolarWindow;
class EquatorCrossingWindow;
class OrbitMapWindow;
struct OrbitLastRun;  // main_window_orbit.cpp
class HistogramWindow;
class GlassWindow;
class TransectWindow;
class FireWindow;
class TimeDisplayWindow;
class CloudLimitsWindow;
class CloudCompareWindow;
class SunTrackerWindow;
class DustSettingsWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const std::filesystem::path& station, QWidget* parent = nullptr);
    ~MainWindow() override;

    Viewer& viewer() { return *viewer_; }
    // Opens a Native file without the dialog.
    void openFile(const std::filesystem::path& file);

private:
    void buildMenus();
    QWidget* buildControls();
    QWidget* buildReadout();
    void showFact(station::Fact fact, const QString& text);
    void pullControls();  // widgets -> viewer controls
    void pushControls();  // viewer controls -> widgets
    void refreshWindowFacts();
    void showPicture();   // the viewer's picture and marks on screen
    void enablePictureCommands();

    // Commands.
    void openImage();
    void showImage();
    void contrast();
    void enhancement();
    void controlContrast();
    void tidyUp();
    void spanishMenu();
    void about();
    void channelChanged();
    void pointerAt(int x, int y);
    // Runs a picture command and shows what it made.
    void build(const std::function<bool()>& command);
    void complexComposite();
    void hrvColoured();
    void colourEditor();
    void restrictColour();
    void remapCorners(bool polar);
    void controlComposition();
    void probe(int x, int y);

    station::SystemClock clock_;
    std::unique_ptr<QtHost> host_;
    std::unique_ptr<Viewer> viewer_;

    QLabel* sceneTime_ = nullptr;
    QLabel* channelString_ = nullptr;
    QLabel* channelName_ = nullptr;
    QLabel* lineLabel_ = nullptr;
    QLabel* columnLabel_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    PictureView* picture_ = nullptr;
    QSpinBox* channel_ = nullptr;
    QLineEdit* lon_ = nullptr;
    QLineEdit* lat_ = nullptr;
    QLineEdit* red_ = nullptr;
    QLineEdit* green_ = nullptr;
    QLineEdit* blue_ = nullptr;
    QSlider* scope_ = nullptr;
    QCheckBox* inverted_ = nullptr;
    QCheckBox* idle_ = nullptr;
    QGroupBox* contrastBox_ = nullptr;
    QCheckBox* stretch_ = nullptr;
    QCheckBox* heightFocus_ = nullptr;
    QSlider* adjustHeight_ = nullptr;
    QCheckBox* tails_ = nullptr;
    QSlider* gamma_ = nullptr;
    QSlider* contrastLevel_ = nullptr;
    QCheckBox* coastLines_ = nullptr;
    QCheckBox* waterBounds_ = nullptr;
    QCheckBox* towns_ = nullptr;
    // Read-out fields.
    QLabel* readCount_ = nullptr;
    QLabel* readLon_ = nullptr;
    QLabel* readLat_ = nullptr;
    QLabel* readValue_ = nullptr;
    QLabel* readLine_ = nullptr;
    QLabel* readColumn_ = nullptr;

    FineContrastWindow* fineContrast_ = nullptr;
    ComplexCompositeDialog* complexDialog_ = nullptr;
    HrvColourWindow* hrvWindow_ = nullptr;
    ColourEditorWindow* colourWindow_ = nullptr;
    RestrictColourWindow* restrictWindow_ = nullptr;
    RemapCornersDialog* mercatorDialog_ = nullptr;
    RemapCornersDialog* polarDialog_ = nullptr;
    ProjectionWindow* projection_ = nullptr;
    QGroupBox* compositionBox_ = nullptr;
    QCheckBox* ihs_ = nullptr;
    QLabel* rangeLabel_ = nullptr;

    // Products and export (main_window_products.cpp).
    void buildProductControls(QVBoxLayout* side);
    void addProductCommands();
    void setupProducts();
    void cycleTick();
    void generatingToggled(bool on);
    void idleToggled(bool on);
    void showItNow();
    void loopItNow();
    void startProcessing();
    void savePicture(Viewer::PictureFormat format);
    void saveProjectionBitmap();
    void saveForGoogleEarth();
    void nudge();
    void geAnimation();
    std::vector<std::filesystem::path> chooseNativeFiles();
    void showProjection();
    display::MarkPainter painter() const;

    // HRIT to Native (main_window_conversion.cpp).
    void hritToNative();
    void startConversion();
    HritWindow* hritWindow_ = nullptr;

    ProductWindow* productWindow_ = nullptr;
    QCheckBox* generating_ = nullptr;
    QTimer* cycleTimer_ = nullptr;
    std::optional<station::StationLock> productLock_;
    bool productRunning_ = false;  // a run is in progress: the idle show and ticks wait

    // Animation and picture sequences (main_window_animation.cpp).
    void addAnimationCommands();
    // Display > "Animation": graphic files chosen in a dialog that opens in `folder`, put in
    // time order and played once in the animation window.
    void anicrea(const std::filesystem::path& folder);
    // File > "Create bitmaps": the sequence window; its "Go" makes the sequence (goLoop).
    void asicrea();
    void goLoop();
    AnimationWindow* animationWindow();  // made on first use
    AnimationWindow* animationWindow_ = nullptr;
    SequenceWindow* sequenceWindow_ = nullptr;

    // Temporal statistics (main_window_stats.cpp): the chosen Native files combined into the
    // statistic of the current kind of picture, with a progress bar while they are read.
    void addStatsCommands();
    void temporalStatistic(compose::Statistic statistic);

    // GRIB fields and fires (main_window_grib.cpp): the two windows share one file and message.
    void addGribCommands();
    void openGribWindow();
    void openFireWindow();
    bool chooseGribFile();
    void drawGrib();
    void nextGrib();
    void drawFires();
    // Why nothing can be drawn over the picture now; empty when it can.
    QString noPictureToDrawOn() const;
    formats::GribSession grib_;
    GribWindow* gribWindow_ = nullptr;
    FireWindow* fireWindow_ = nullptr;

    // Time series of point values (main_window_series.cpp): the last run's values are kept for
    // "Redo" until the next run.
    void addSeriesCommands();
    void timeSeries();
    void drawSeries();
    bool chooseLocations();
    TimeDisplayWindow* timeDisplay();  // made on first use
    TimeDisplayWindow* timeDisplay_ = nullptr;
    std::filesystem::path seriesLocationsFile_;
    std::vector<analysis::Location> seriesLocations_;
    std::vector<analysis::SeriesFile> seriesFiles_;
    std::vector<std::string> seriesUnread_;

    // Cloud tops (main_window_cloud.cpp): the limits window runs the analysis, whose tops are
    // filed in the table for as long as the program runs ("New slots" empties it), and the
    // comparison window charts them.
    void addCloudCommands();
    void cloudLimits();
    void runCloudAnalysis();
    void drawCloudChart();
    CloudCompareWindow* cloudCompare();  // made on first use
    CloudLimitsWindow* cloudLimits_ = nullptr;
    CloudCompareWindow* cloudCompare_ = nullptr;
    analysis::CloudTable cloudTable_;
    std::uint32_t indiColour_ = 0;  // the scatter plots' colour (0x00BBGGRR), which they advance

    // Sun glint over the picture and the day's sun track on the tracker's map
    // (main_window_sun.cpp).
    void addSunCommands();
    void sunGlint();
    void sunTrack();
    SunTrackerWindow* sunTracker();  // made on first use, showing the bare map
    SunTrackerWindow* sunTracker_ = nullptr;

    // Dust (main_window_dust.cpp): "Dust"/"End Dust" in the picture's context menu takes and
    // gives back the picture's click; each click is a retrieval with the settings window's
    // entries as they are then.
    void addDustCommands();
    void toggleDust();
    void endDust();  // the mode's visible state back to off (the click is given back apart)
    void dustClick(int x, int y);
    DustSettingsWindow* dustSettings();  // made on first use
    DustSettingsWindow* dustSettings_ = nullptr;
    bool dustOn_ = false;

    // SAF products (main_window_saf.cpp): "Land SAF" and "O3 SAF" share the chosen file.
    void addSafCommands();
    void openSafWindow(SafWindow::Kind kind);
    bool chooseSafFile(SafWindow* window);
    void drawSaf(SafWindow* window);
    SafWindow* landSafWindow_ = nullptr;
    SafWindow* ozoneSafWindow_ = nullptr;
    std::filesystem::path safFile_;

    // BUFR products (main_window_bufr.cpp): one window and one file per product; the IASI
    // window's soundings feed the profile view, whose "Profile" entry shows in the picture's
    // context menu while they are there.
    void addBufrCommands();
    void openBufrWindow(formats::BufrProduct product);
    bool chooseBufrFile(BufrWindow* window);
    void displayBufr(BufrWindow* window);
    void startProfile();
    void profileClick(int x, int y);
    void endProfile();
    std::array<BufrWindow*, 5> bufrWindows_{};
    std::array<std::filesystem::path, 5> bufrFiles_;
    ProfileWindow* profileWindow_ = nullptr;
    bool profileEntry_ = false;

    // The ozone estimate over channel 9 (main_window_ozone.cpp).
    void addOzoneCommands();
    void msgOzone();

    // Drop size (main_window_droplet.cpp): "Droplet" in the picture's context menu takes the
    // click; the last click's square of counts stays for the chart's selections, coloured by
    // the count of selections.
    void addDropletCommands();
    void startDroplet();
    void dropletClick(int x, int y);
    void dropletSelection(analysis::DropletSelection s);
    DropletWindow* dropletWindow();  // made on first use
    DropletWindow* dropletWindow_ = nullptr;
    std::optional<analysis::CellCounts> dropletKept_;
    std::optional<analysis::DropletClick> dropletClick_;
    int selections_ = 0;

    // Magnifying glass (main_window_glass.cpp): "Glass"/"End Glass" in the picture's context
    // menu; the last glass stays for the window's settings to redraw and for saving.
    void addGlassCommands();
    void toggleGlass();
    void endGlass();  // the visible state back to off (the click is given back apart)
    void glassClick(int x, int y);
    void runGlassAt(int x, int y);
    void saveGlass();
    GlassWindow* glassWindow();  // made on first use
    GlassWindow* glassWindow_ = nullptr;
    analysis::GlassMode glassMode_;
    std::optional<analysis::GlassResult> glassLast_;

    // Transects (main_window_transect.cpp): "Transect" in the picture's context menu takes the
    // click until the comparison window closes; two clicks draw each line.
    void addTransectCommands();
    void startTransect();
    void stopMeasuring();  // the next click is a start again, and the read-out stops measuring
    void transectClick(int x, int y);
    void saveTransect();
    TransectWindow* transectWindow();  // made on first use
    TransectWindow* transectWindow_ = nullptr;
    analysis::TransectClicks transectClicks_;

    // The click scatterogram (main_window_scatterogram.cpp), on while its box is checked.
    void addScatterogramCommands();
    void scatterogramClick(int x, int y);
    QCheckBox* scatterOnClick_ = nullptr;
    ScatterogramWindow* scatterogramWindow_ = nullptr;
    HistogramWindow* histogramWindow_ = nullptr;

    // The graphic import (main_window_import.cpp).
    void addImportCommands();
    void importGraph();
    void groupEnhance();
    void mercatorGroup();
    void rgbCreator();
    void runImportGroup(const std::vector<std::filesystem::path>& sources, const compose::PictureWork& work);
    void showImported(const display::Image24& picture, const compose::ImportGeometry& geometry,
                      const std::string& title);

    // The de-cloud series (main_window_decloud.cpp).
    void addDecloudCommands();
    void debbq();
    DecloudWindow* decloudWindow_ = nullptr;

    // The orbit view simulator (main_window_orbit.cpp): "Calculate" runs the scans into
    // heo/ and love.txt; the last run stays for "mapa mundi".
    void addOrbitCommands();
    void calculateOrbit();
    void showOrbitMap();
    OrbitWindow* orbitWindow_ = nullptr;
    OrbitMapWindow* orbitMapWindow_ = nullptr;
    std::shared_ptr<const OrbitLastRun> orbitLastRun_;

    // The "Lrit" menu (main_window_lrit.cpp): the segment images of other satellites.
    void addLritCommands();
    void openLritSegment();
    std::filesystem::path lritSegment_;

    // The "Polar" menu (main_window_polar.cpp): AVHRR passes in the polar window, with Metop's
    // predicted position marked on the Meteosat picture.
    void addPolarCommands();
    void openPolarFiles();
    void displayPolar();
    void takePolarToMain();
    void askForEquatorCrossing(double ageDays, const missions::CivilTime& t0);
    std::vector<std::filesystem::path> polarFiles_;
    display::Image24 polarPicture_;
    std::string polarLabel_;
    bool noEquatorCrossingQuestion_ = false;
    PolarWindow* polarWindow_ = nullptr;
    EquatorCrossingWindow* equatorCrossingWindow_ = nullptr;

    // The multi-index display (main_window_multi_index.cpp).
    void addMultiIndexCommands();

    // The channel scatter (main_window_scatter.cpp): Plots > "(Temperature scatter)" charts
    // the square around the last click; the last scatter stays for the chart's selections.
    void addScatterCommands();
    void ttriple();
    void scatterSelection(analysis::ScatterSelection s);
    ScatterWindow* scatterWindow();  // made on first use
    ScatterWindow* scatterWindow_ = nullptr;
    std::optional<analysis::ScatterRun> scatterLast_;
    analysis::ScatterMode scatterMode_ = analysis::ScatterMode::RedGreenVsGreen;
    std::uint32_t keptColour_ = 0;  // advances with every scatter, for "Do not clear"

    // Menu commands by "Menu/Caption", and one caption setter per main-menu entry.
    std::map<std::string, std::function<void()>> commands_;
    std::map<std::string, QAction*> actions_;
    std::vector<std::function<void(const QString&)>> captionSetters_;
};

int runMainWindow(int argc, char** argv, const std::filesystem::path& station, const std::filesystem::path& file);

}  // namespace tesmar::ui
