// The editor's grid: building it, painting, the held reset, and the try request.
#include "editor/level_editor.h"

#include "editor/quit_editor.h"
#include "editor/try_it_editor.h"
#include "engine/engine.h"
#include "engine/primitives.h"
#include "json/safe_json.h"
#include "rules/cell.h"
#include "rules/record.h"
#include "save/keys.h"
#include "settings/lang.h"
#include "settings/toast_show.h"
#include "scene_base/values.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr char kBlankTag[] = "EditorCube";
// Index of the blank template in CubesGen. It fills the grid before any source is read and stands
// in when another code has no template.
constexpr int kBlankCode = 5;
// Indexed like BlobAnims, by strip item minus one: item 4, green, plays "GreenAnim" at index 3.
// Reordering this list means reordering the templates and the first five cases of paintedKind too.
constexpr const char* kSplashStates[] = {"BlueAnim", "RedAnim", "YellowAnim", "GreenAnim", "WhiteAnim"};

// What each strip item paints: ColorSelected 1 to 14.
std::optional<rules::Kind> paintedKind(int item) {
    using K = rules::Kind;
    // Item numbers follow the strip's order, left to right, starting at 1. A number outside 1 to
    // 14 gives nullopt, and paint then leaves the cell untouched.
    switch (item) {
    case 1: return K::Blue;
    case 2: return K::Red;
    case 3: return K::Yellow;
    case 4: return K::Green;
    case 5: return K::White;
    case 6: return K::Explosive;
    case 7: return K::Pumpkin;
    case 8: return K::CrunchBlue;
    case 9: return K::CrunchYellow;
    case 10: return K::CrunchWhite;
    case 11: return K::CrunchGreen;
    case 12: return K::CrunchRed;
    case 13: return K::Ice;
    case 14: return K::Twister;
    default: return std::nullopt;
    }
}

}  // namespace

LevelEditor::LevelEditor() = default;
// Copies the base part only. The class's own members take their default initialisers, because
// records_ holds unique_ptrs that cannot be copied and CubeArray points into them. A copy
// therefore starts with no grid, no stroke and null object references.
LevelEditor::LevelEditor(const LevelEditor& o) : eng::ComponentOf<LevelEditor>(o) {}
LevelEditor::~LevelEditor() = default;

// ---- the grid ----

void LevelEditor::start() {
    Toast = engine().find("Toast");
    // Must be read before InitialiseCubes, which picks between the stored level and the default
    // grid by looking at Validate.
    Validate = engine().services().plain->getString(keys::EditorScript);
    LevelEditorVariable.clear();
    InitialiseCubes();
}

// All or nothing: the first bad entry logs its reason and gives up the whole grid, so the caller
// never receives a half-filled array.
std::optional<std::array<int, 36>> LevelEditor::defaultCodes() {
    std::string error;
    auto text = engine().services().resources->load("Levels", &error);
    auto fail = [this](const std::string& why) {
        engine().log().write("LevelEditor: the default grid cannot be read: " + why);
        return std::nullopt;
    };
    if (!text) return fail(error);
    safejson::Read read = safejson::read(*text);
    if (!read) return fail(read.error);
    const nlohmann::json* grid = nullptr;
    // Each level is tested before it is indexed: on a non-const nlohmann value, operator[] would
    // insert a missing key into an object and throw on a type that is not one.
    if (read.value.is_object() && read.value.contains("Chapitre1") && read.value["Chapitre1"].is_object() &&
        read.value["Chapitre1"].contains("0"))
        grid = &read.value["Chapitre1"]["0"];
    // Extra entries are tolerated and ignored; fewer than 36 would make the loop below read past
    // the end.
    if (!grid || !grid->is_array() || grid->size() < 36) return fail("no 36 codes under \"Chapitre1\" / \"0\"");
    std::array<int, 36> codes{};
    for (std::size_t k = 0; k < 36; ++k) {
        const nlohmann::json& entry = (*grid)[k];
        if (!entry.is_number_integer()) return fail("entry " + std::to_string(k) + " is not a cell code");
        const long long code = entry.get<long long>();
        // The range test comes first because the code then indexes the 15 slots of CubesGen. The
        // value is still a long long here, so a huge number is refused rather than narrowed into a
        // valid code.
        if (code < 0 || code > 14 || !CubesGen[static_cast<std::size_t>(code)])
            return fail("entry " + std::to_string(k) + " names no cell template");
        codes[k] = static_cast<int>(code);
    }
    return codes;
}

// Chooses the codes in order of preference: the stored record, then the default grid, then all
// blanks if neither can be read. It then instantiates one object per cell.
void LevelEditor::InitialiseCubes() {
    std::array<int, 36> codes;
    codes.fill(kBlankCode);
    bool fromRecord = false;
    if (!Validate.empty()) {
        const rules::Result<rules::Record, rules::RecordError> record = rules::parseRecord(Validate);
        if (record) {
            for (int k = 0; k < 36; ++k)
                codes[static_cast<std::size_t>(k)] = rules::code(record->level.board.at(static_cast<rules::CellIndex>(k)));
            fromRecord = true;
            // The level comes back whole: its moves with its cells, as they were typed.
            if (auto* in = CoupsInputs ? CoupsInputs->get<eng::TextInput>() : nullptr) in->setText(record->count);
        } else {
            // The stored record stays as it is; the player starts from the default grid.
            engine().log().write("LevelEditor: the stored level cannot be built: " + record.error().message());
            ToastShow::MyShowToastMethod(engine(), kUnreadable);
        }
    }
    if (!fromRecord)
        if (auto defaults = defaultCodes()) codes = *defaults;

    // CubeArray only borrows the Cubes that records_ owns, so its pointers are cleared before the
    // owners are destroyed.
    for (auto& column : CubeArray) column.fill(nullptr);
    records_.clear();
    // k runs column by column, from the lowest row up. For example k = 8 is column 1, row 2: the
    // cell named "1.2", placed at x = -1.5, y = 0.4.
    int k = 0;
    for (int c = 0; c < Column; ++c) {
        for (int r = 0; r < Row; ++r, ++k) {
            eng::GameObject* tmpl = CubesGen[static_cast<std::size_t>(codes[static_cast<std::size_t>(k)])];
            if (!tmpl) tmpl = CubesGen[kBlankCode];
            if (!tmpl) {
                engine().log().write("LevelEditor: no cell template for code " + std::to_string(codes[static_cast<std::size_t>(k)]));
                // k still advances, so later cells keep their own codes. The slot in CubeArray
                // stays null, which is why ResetGrid tests each pointer.
                continue;
            }
            const float x = static_cast<float>(c) - 2.5f, y = static_cast<float>(r) - 1.6f;
            auto& cell = engine().instantiate(*tmpl, {x, y, 0});
            // The name is the cell's identity elsewhere: paintStroke accepts a hit only if its
            // name parses as a cell, and currentRecord looks the cell up by this same "column.row"
            // text.
            cell.setName(std::to_string(c) + "." + std::to_string(r));
            // Each Cube is allocated separately, so the raw pointer stored next stays valid when
            // the vector grows.
            records_.push_back(std::make_unique<Cube>(&cell));
            CubeArray[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = records_.back().get();
        }
    }
}

void LevelEditor::ResetGrid() {
    for (auto& column : CubeArray)
        for (Cube* cube : column) {
            if (!cube) continue;
            // The tag is the cell's real content, read by SendTest and currentRecord; the sprite
            // is only its look. Both have to change together or the screen and the record
            // disagree.
            cube->GO->setTag(kBlankTag);
            if (auto* sr = cube->GO->get<eng::SpriteRenderer>()) sr->sprite = EditorSprite;
        }
    EndTimer = false;
}

// ---- painting ----

void LevelEditor::paint(eng::GameObject& cell, int item) {
    const std::optional<rules::Kind> kind = paintedKind(item);
    if (!kind) return;
    const std::string* sprite = nullptr;
    switch (*kind) {
    case rules::Kind::Blue: sprite = &Bleu; break;
    case rules::Kind::Red: sprite = &Rouge; break;
    case rules::Kind::Yellow: sprite = &Jaune; break;
    case rules::Kind::Green: sprite = &Vert; break;
    case rules::Kind::White: sprite = &Blanc; break;
    case rules::Kind::Explosive: sprite = &Explode; break;
    case rules::Kind::Pumpkin: sprite = &HalloweenSprite; break;
    case rules::Kind::CrunchBlue: sprite = &CBleu; break;
    case rules::Kind::CrunchYellow: sprite = &CJaune; break;
    case rules::Kind::CrunchWhite: sprite = &CBlanc; break;
    case rules::Kind::CrunchGreen: sprite = &CVert; break;
    case rules::Kind::CrunchRed: sprite = &CRouge; break;
    case rules::Kind::Ice: sprite = &Ice; break;
    case rules::Kind::Twister: sprite = &Twister; break;
    }
    if (auto* sr = cell.get<eng::SpriteRenderer>()) sr->sprite = *sprite;
    // Replaces the blank tag, so SendTest stops counting this cell as unfinished and currentRecord
    // can turn it back into a kind.
    cell.setTag(std::string(rules::tag(*kind)));
    // The five colours splash, each time, whatever the cell held.
    if (item >= 1 && item <= 5) startSequence(BlobBlue(cell.position().x, cell.position().y, item - 1));
}

// Called once per frame while the editor accepts input. A press starts the stroke, movement
// extends it and release ends it.
void LevelEditor::paintStroke() {
    const eng::PointerInput& pointer = engine().pointer();
    auto cellAt = [this](eng::Vec2 at) -> eng::GameObject* {
        eng::GameObject* hit = engine().raycast2D(at);
        return hit && rules::parseCellName(hit->name()) ? hit : nullptr;
    };
    const eng::Vec2 at{pointer.world.x, pointer.world.y};
    if (pointer.pressBegan) {
        // Dropped before the hit test, so a press that starts off the grid leaves no stroke and
        // dragging it onto the cells paints nothing.
        stroke_.reset();
        eng::GameObject* cell = cellAt(at);
        if (!cell) return;
        paint(*cell, shared::ColorSelected);
        // The item is captured here: a later change of ColorSelected does not alter a stroke under
        // way.
        stroke_ = Stroke{shared::ColorSelected, at, cell->id()};
    } else if (stroke_ && pointer.moved) {
        // The path from the last point, in steps shorter than the gap between two cells'
        // colliders, so that a quick finger that crosses a cell between two frames paints it.
        constexpr float kStep = 0.2f;  // world units; cells are 1 apart, their colliders 0.94 wide
        const eng::Vec2 from = stroke_->last;
        const float dx = at.x - from.x, dy = at.y - from.y;
        // A move of 1.1 units gives ceil(5.5) = 6 steps of about 0.18 each. The minimum of 1
        // avoids dividing by zero when the world point has not changed.
        const int steps = std::max(1, static_cast<int>(std::ceil(std::sqrt(dx * dx + dy * dy) / kStep)));
        for (int i = 1; i <= steps; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(steps);
            eng::GameObject* cell = cellAt({from.x + dx * k, from.y + dy * k});
            // Crossing a gap does not clear the last cell, so slipping off a cell and back neither
            // repaints it nor splashes again. Going to another cell and returning does.
            if (!cell || cell->id() == stroke_->cell) continue;
            paint(*cell, stroke_->item);
            stroke_->cell = cell->id();
        }
        stroke_->last = at;
    }
    // Tested last, so that movement reported in the frame of the release is still painted.
    if (!pointer.held) stroke_.reset();
}

eng::Task LevelEditor::BlobBlue(float x, float y, int i) {
    eng::GameObject* tmpl = BlobAnims[static_cast<std::size_t>(i)];
    if (!tmpl) co_return;
    auto& splash = engine().instantiate(*tmpl, {x, y, 0});
    eng::playState(&splash, kSplashStates[i]);
    // The id is kept instead of the reference because the splash may be destroyed by something
    // else during the wait; findById is then tested for null.
    const eng::GameObject::Id id = splash.id();
    co_await eng::Wait{0.5};
    if (eng::GameObject* o = engine().findById(id)) engine().destroy(*o);
}

// The single gate for painting, the held reset, the count field and the try request. Without a
// "CanvasQuit" object, only an accepted try closes it.
bool LevelEditor::acceptsInput() const {
    if (tryAccepted_) return false;
    if (eng::GameObject* quit = engine().find("CanvasQuit")) {
        if (auto* q = quit->get<QuitEditor>(); q && q->leaving()) return false;
        // The quit panel is open from its opening state until its closing one.
        if (eng::GameObject* panel = quit->find("Image"))
            if (auto* a = panel->get<eng::Animator>(); a && a->lastState() == "QuitScreen") return false;
    }
    return true;
}

// ---- the frame ----

void LevelEditor::update() {
    // Read once, so the count field, the reset and the stroke all follow the same answer within a
    // frame.
    const bool open = acceptsInput();
    if (CoupsInputs)
        if (auto* in = CoupsInputs->get<eng::TextInput>()) in->interactable = open;
    // A panel that opens during a hold cancels it; otherwise the countdown would go on and blank
    // the grid behind the panel.
    if (!open && ResetPressed) endReset();

    if (open) paintStroke();
    else stroke_.reset();

    if (ResetPressed) {
        const float dt = static_cast<float>(engine().time().deltaTime);
        // The rate of 0.5 per second fills the ring in 2 seconds, matching kResetHold. Change the
        // two together.
        if (LoadingCircularBar)
            if (auto* ring = LoadingCircularBar->get<eng::Image>()) ring->fillAmount += 0.5f * dt;
        TimerReset -= dt;
        // ResetPressed stays true here, so the grid is blanked again on each further frame until
        // the hold ends.
        if (TimerReset < 0) {
            EndTimer = true;
            ResetGrid();
        }
    }
}

void LevelEditor::onPointerDownRaceButton() {
    if (acceptsInput()) ResetPressed = true;
}

// Unlike the press, the release is not gated by acceptsInput, so a hold can end whatever panel is
// open.
void LevelEditor::onPointerUpRaceButton() { endReset(); }

void LevelEditor::endReset() {
    // The full time is restored, so short presses do not add up to a reset.
    TimerReset = kResetHold;
    ResetPressed = false;
    if (LoadingCircularBar)
        if (auto* ring = LoadingCircularBar->get<eng::Image>()) ring->fillAmount = 0;
}

// ---- the try request and the record ----

std::string LevelEditor::countText() const {
    if (!CoupsInputs) return {};
    auto* in = CoupsInputs->get<eng::TextInput>();
    return in ? in->text : std::string();
}

void LevelEditor::showMessage(const std::string& text) {
    if (auto* toast = Toast ? Toast->get<ToastShow>() : nullptr) {
        toast->MyShowToastMethod(text);
        return;
    }
    engine().log().write("LevelEditor: no ToastShow on the Toast object; the message is shown directly");
    ToastShow::MyShowToastMethod(engine(), text);
}

// CanSend is a snapshot, not kept up to date by painting: call this just before reading it, as
// both callers do.
void LevelEditor::SendTest() { CanSend = engine().findWithTag(kBlankTag).empty(); }

void LevelEditor::WriteVariable() {
    if (!acceptsInput()) return;
    // The count is judged before the cells, so a player with both problems hears about the count
    // first. Text that is not a number is refused without a message.
    switch (rules::checkCount(countText())) {
    case rules::CountCheck::Empty: return showMessage(kNeedCount);
    case rules::CountCheck::AboveSix: return showMessage(kTooMany);
    case rules::CountCheck::NotANumber: return;
    case rules::CountCheck::Accepted: break;
    }
    SendTest();
    if (!CanSend) return showMessage(kIncomplete);
    eng::GameObject* quit = engine().find("CanvasQuit");
    auto* tryIt = quit ? quit->get<TryItEditor>() : nullptr;
    if (!tryIt) {
        engine().log().write("LevelEditor: no TryItEditor on \"CanvasQuit\"; the try cannot start");
        return;
    }
    // Closes acceptsInput at once: a second press is ignored and the grid cannot be painted during
    // the delay before the write. It reopens only if WaitWriteVariable refuses.
    tryAccepted_ = true;
    tryIt->TryIt();
    startSequence(WaitWriteVariable());
}

// Reads the live objects by name and tag rather than CubeArray. The count is included as typed,
// unchecked; LevelAdvice cuts it off at the last comma to compare the cells alone.
std::string LevelEditor::currentRecord() const {
    rules::Board board;
    for (int c = 0; c < Column; ++c)
        for (int r = 0; r < Row; ++r) {
            eng::GameObject* cell = engine().findByName(std::to_string(c) + "." + std::to_string(r));
            const std::optional<rules::Kind> kind = cell ? rules::kindFromTag(cell->tag()) : std::nullopt;
            if (!kind) return {};
            board.set(rules::Cell{c, r}, *kind);
        }
    return rules::writeRecord(board, countText());
}

eng::Task LevelEditor::WaitWriteVariable() {
    co_await eng::Wait{kWriteDelay};
    // Checked again: the record must be what a try may play.
    const rules::CountCheck count = rules::checkCount(countText());
    SendTest();
    const char* refusal = count == rules::CountCheck::Empty      ? kNeedCount
                          : count == rules::CountCheck::AboveSix ? kTooMany
                          : !CanSend                             ? kIncomplete
                                                                 : nullptr;
    // A count that is not a number has no message of its own but must still stop the try, so it is
    // tested beside refusal.
    if (refusal || count == rules::CountCheck::NotANumber) {
        if (refusal) showMessage(refusal);
        // Never try what was not written: the cover lifts and no load follows.
        if (eng::GameObject* quit = engine().find("CanvasQuit"))
            if (auto* tryIt = quit->get<TryItEditor>()) tryIt->Cancel();
        tryAccepted_ = false;
        co_return;
    }
    // On this path tryAccepted_ stays true, so the editor takes no more input after the write. The
    // key is the one start reads on the next visit.
    LevelEditorVariable = currentRecord();
    engine().services().plain->setString(keys::EditorScript, LevelEditorVariable);
    LevelEditorVariable.clear();
    CanSend = false;
}

void LevelEditor::Modifier() {
    engine().services().plain->setString(keys::EditorScript, "");
    // Without this, another call to InitialiseCubes during the visit would rebuild the level that
    // was just forgotten.
    Validate.clear();
    // The grid on screen stays for this visit: the player is told what changed.
    ToastShow::MyShowToastMethod(engine(), Lang::Get(engine(), "game.editor.forgotten").value_or("game.editor.forgotten"));
}

void LevelEditor::inspect(eng::Inspector& in) {
    in.field("CanSend", CanSend);
    in.field("LevelEditorVariable", LevelEditorVariable);
    in.field("Validate", Validate);
    in.field("ResetPressed", ResetPressed);
    in.field("TimerReset", TimerReset);
    in.field("EndTimer", EndTimer);
    in.field("CoupsInputs", CoupsInputs);
    in.field("Toast", Toast);
    // Computed on each request, since no field holds this answer.
    in.readOnly("acceptsInput", [this] { return eng::Value{acceptsInput()}; });
    in.op("ResetGrid", [this] { ResetGrid(); });
    // This name, the one for the release, "WriteVariable" and "Modifier" are the same strings
    // buildLevelEditor passes when it binds its buttons, so keep both places spelled alike.
    in.op("onPointerDownRaceButton", [this] { onPointerDownRaceButton(); });
    in.op("onPointerUpRaceButton", [this] { onPointerUpRaceButton(); });
    in.op("WriteVariable", [this] { WriteVariable(); });
    in.op("SendTest", [this] { SendTest(); });
    in.op("Modifier", [this] { Modifier(); });
}

}  // namespace game
