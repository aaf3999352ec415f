// The panel host: plays the simulator's part for real gauge modules. It loads
// a module, hands it a services table, calls its routines in the simulator's
// order, keeps the host variables, draws the element tree, delivers the mouse
// and performs key events, and logs every service call for inspection.
//
// The services carry no context, so one PanelHost is active in a process at
// a time; it may hold any number of modules side by side.
//
// Where the modules leave the meaning to the host, this host does the
// simplest honest thing:
// - slew_limit: not applied. A needle shows its callback's value at once, at
//   every update; the field is read and kept, nothing more.
// - failures: a system can be failed with fail_system(key). An element whose
//   failure list names a failed key stops following its value: with action 3
//   (the electric displays) it goes blank, not drawn at all; with any other
//   action (2 on the needle gauges) it freezes, its callback no longer
//   called and its picture left as it was at the failure.
// - draw_flags and the header's size_mm are kept but change nothing in the
//   picture: every element is drawn at its bitmap's own size.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host_error.h"
#include "image.h"
#include "module_image.h"
#include "panel_services.h"
#include "records.h"
#include "text_box.h"

namespace panelhost {

// The precision the host leaves in the x87 control word while module code
// runs. A host may leave any; the gauges must not depend on it.
enum class X87Precision { single, double_, extended };

struct ServiceCall {
    std::string module;   // file name of the calling module, e.g. "LubeDual1.gau"
    std::string service;  // slot name, e.g. "install_elements"
    std::vector<std::uint32_t> args;
};

struct KeyEvent {
    std::string module;
    std::uint32_t event_id;
    std::uint32_t value;
    bool from_mouse_rect;  // performed by the host for a rectangle's event_id
};

// The record a static image's image_record points at. The modules rely on
// width at byte 4 and height at byte 8.
struct ImageRecord {
    std::uint32_t resource_id;
    std::int32_t width;
    std::int32_t height;
    std::uint32_t reserved[5];
};

// What the host keeps for one element of a gauge.
struct HostElement {
    gaugekit::ElementHeader* record = nullptr;
    std::string path;           // "root", "root.next_list[0]", ...
    std::vector<Image> images;  // icons: one per index; bitmap elements: one
    ImageRecord image_record{};
    double shown = 0.0;    // result of the last update: needle value, icon index, slider y value
    double shown_x = 0.0;  // slider x value
    std::string text;      // text elements: the last text written
    TextBuffer text_buffer{};
};

// One rectangle of an installed mouse list, in gauge pixels.
struct MouseArea {
    const gaugekit::MouseRect* rect = nullptr;
    int index = 0;  // position in the module's list
    int x = 0, y = 0, width = 0, height = 0;
    int depth = 0;
    bool is_child = false;

    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct MouseHit {
    const MouseArea* child = nullptr;  // the clickable area under the point, if any
    std::int32_t cursor = -1;
    std::uint32_t help_id = 0;  // innermost tooltip over the point, 0 for none
};

class PanelHost;

class Gauge {
public:
    Gauge(PanelHost& host, std::string module_name, void* module_handle);
    ~Gauge();
    Gauge(const Gauge&) = delete;
    Gauge& operator=(const Gauge&) = delete;

    const std::string& module_name() const { return module_name_; }
    void* module_handle() const { return module_; }
    const ModuleImage& image() const { return image_; }
    gaugekit::ModuleLinkage& linkage() const { return *linkage_; }
    gaugekit::ImportEntry* import_table() const { return import_table_; }
    gaugekit::GaugeHeader& header() const { return *header_; }
    gaugekit::ElementHeader* root() const { return *header_->elements; }

    // The routines, called as the simulator calls them; a fault the host
    // found in what the module handed it is raised as HostError afterwards.
    void query();
    void install();
    void initialize();
    void update();
    void generate(std::uint32_t phase);
    void draw();
    void kill();

    void start();  // query, install, initialize
    void frame();  // update, generate, draw

    bool installed() const { return installed_; }
    const Image& frame_image() const { return frame_; }
    const std::vector<std::unique_ptr<HostElement>>& elements() const { return elements_; }
    const HostElement* element(const std::string& path) const;

    // Mouse, in gauge pixels. Only a registered list receives anything.
    MouseHit hit_test(int x, int y) const;
    void press(int x, int y);
    void move(int x, int y);
    void release();
    void click(int x, int y);
    bool mouse_registered() const { return mouse_registered_; }
    // What the module's mouse callback returned for the last press or move;
    // empty when the last press reached no callback.
    std::optional<std::int32_t> last_mouse_result() const { return last_mouse_result_; }
    const std::vector<MouseArea>& mouse_areas() const { return mouse_areas_; }

    std::string describe(const std::string& record, const std::string& problem) const;

private:
    friend class PanelHost;
    friend struct Services;

    void call_module(const std::function<void()>& call);
    void fail(const std::string& message);

    void install_elements(std::uint32_t resource_handle);
    std::int32_t failure_action(const HostElement& element) const;
    void update_elements();
    void draw_elements();
    void kill_elements();
    void install_mouse_list(gaugekit::MouseRect* list, gaugekit::ImageSize* size);
    void deliver(const MouseArea& area, int x, int y, std::uint32_t flags);
    HostElement* host_element(gaugekit::ElementHeader* record);

    PanelHost& host_;
    std::string module_name_;
    void* module_ = nullptr;
    ModuleImage image_;
    gaugekit::ModuleLinkage* linkage_ = nullptr;
    gaugekit::ImportEntry* import_table_ = nullptr;
    gaugekit::GaugeHeader* header_ = nullptr;

    bool installed_ = false;
    std::vector<std::unique_ptr<HostElement>> elements_;  // draw order
    Image frame_;

    gaugekit::MouseRect* mouse_list_ = nullptr;
    std::vector<MouseArea> mouse_areas_;
    bool mouse_registered_ = false;
    const MouseArea* captured_ = nullptr;
    gaugekit::MousePosition mouse_position_{};
    std::optional<std::int32_t> last_mouse_result_;

    std::string pending_error_;
};

class PanelHost {
public:
    PanelHost();
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    // Loads a module and checks its frame records; raises HostError with one
    // clear message for a missing file, a file that is not a module, or a
    // module without Linkage or ImportTable.
    Gauge& load(const std::string& path);
    const std::vector<std::unique_ptr<Gauge>>& gauges() const { return gauges_; }

    void fail_system(std::int32_t key, bool failed = true);
    bool system_failed(std::int32_t key) const { return failed_systems_.count(key) != 0; }

    double variable(std::int32_t id) const;
    void set_variable(std::int32_t id, double value) { variables_[id] = value; }

    const std::vector<ServiceCall>& log() const { return log_; }
    std::vector<ServiceCall> calls_to(const std::string& service) const;
    void clear_log() { log_.clear(), key_events_.clear(); }
    const std::vector<KeyEvent>& key_events() const { return key_events_; }

    X87Precision x87_precision = X87Precision::extended;

    gaugekit::PanelServices& services_table() { return services_; }

    static PanelHost* active() { return active_; }

private:
    friend class Gauge;
    friend struct Services;

    void record(const char* service, std::vector<std::uint32_t> args);
    void perform_key_event(std::uint32_t event_id, std::uint32_t value, bool from_mouse_rect);
    Gauge* gauge_with_root(gaugekit::ElementHeader* root);
    Gauge* gauge_with_header(gaugekit::GaugeHeader* header);
    double& variable_slot(std::int32_t id) { return variables_[id]; }

    static PanelHost* active_;

    gaugekit::PanelServices services_{};
    std::vector<std::unique_ptr<Gauge>> gauges_;
    std::map<std::int32_t, double> variables_;
    std::set<std::int32_t> failed_systems_;
    std::vector<gaugekit::ModuleVar*> bound_vars_;
    std::vector<ServiceCall> log_;
    std::vector<KeyEvent> key_events_;
    Gauge* current_ = nullptr;  // the gauge whose code is running
};

}  // namespace panelhost
