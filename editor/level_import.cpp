// Importing a level into the editor grid.
#include "editor/level_import.h"

#include "editor/level_editor.h"
#include "engine/engine.h"
#include "engine/primitives.h"
#include "rules/level_code.h"
#include "settings/lang.h"
#include "settings/toast_show.h"

namespace game {

namespace {

// Reads the clipboard as a level and, when it parses, repaints the editor's grid and fills in the
// move count. Import finds the editor and platform, asks whether input is accepted, decodes the
// text, may ask for confirmation, and only then writes, so a refused import leaves the grid as it
// was. The helpers turn a decoding fault into a message key and a cell kind into the editor's
// sprite name.
constexpr char kBlankTag[] = "EditorCube";

// A key with no translation is shown as the key itself.
void notice(eng::Engine& engine, const std::string& key) {
    ToastShow::MyShowToastMethod(engine, Lang::Get(engine, key).value_or(key));
}

const char* faultKey(rules::ImportError::Fault fault) {
    using F = rules::ImportError::Fault;
    switch (fault) {
    case F::TooLong: return "game.editor.import.toolong";
    case F::NoLevel: return "game.editor.import.nolevel";
    case F::Version: return "game.editor.import.version";
    case F::Malformed: return "game.editor.import.malformed";
    case F::Checksum: return "game.editor.import.checksum";
    case F::NoCellKind: return "game.editor.import.kind";
    case F::Count: return "game.editor.import.count";
    case F::BadRecord: return "game.editor.import.record";
    }
    return "game.editor.import.nolevel";
}

// Names come from the editor's own fields, so a sprite renamed there is used here too; the
// returned reference is valid only while the editor lives.
const std::string& spriteOf(const LevelEditor& e, rules::Kind kind) {
    switch (kind) {
    case rules::Kind::Blue: return e.Bleu;
    case rules::Kind::Red: return e.Rouge;
    case rules::Kind::Yellow: return e.Jaune;
    case rules::Kind::Green: return e.Vert;
    case rules::Kind::White: return e.Blanc;
    case rules::Kind::Explosive: return e.Explode;
    case rules::Kind::Pumpkin: return e.HalloweenSprite;
    case rules::Kind::CrunchBlue: return e.CBleu;
    case rules::Kind::CrunchYellow: return e.CJaune;
    case rules::Kind::CrunchWhite: return e.CBlanc;
    case rules::Kind::CrunchGreen: return e.CVert;
    case rules::Kind::CrunchRed: return e.CRouge;
    case rules::Kind::Ice: return e.Ice;
    case rules::Kind::Twister: return e.Twister;
    }
    return e.EditorSprite;
}

}  // namespace

void LevelImport::Import() {
    LevelEditor* editor = Editor ? Editor->get<LevelEditor>() : nullptr;
    eng::Platform* platform = engine().services().platform;
    if (!editor || !platform) {
        engine().log().write("LevelImport: no editor or no platform; nothing is imported");
        return;
    }
    if (!editor->acceptsInput()) return;
    const std::string text = platform->clipboard();
    const rules::Result<rules::Record, rules::ImportError> level = rules::importLevel(text);
    if (!level) {
        // A failed read withdraws a pending question, so the next good text over a painted grid
        // asks again.
        pending_.clear();
        engine().log().write("LevelImport: the clipboard holds no level to import: " + level.error().message());
        notice(engine(), faultKey(level.error().fault));
        return;
    }
    bool painted = false;
    for (const auto& column : editor->CubeArray)
        for (const Cube* cube : column)
            if (cube && cube->GO->tag() != kBlankTag) painted = true;
    // Comparing the text ties the answer to one level: with A pending, a press with B on the
    // clipboard stores B and asks again, and a second press with B replaces the cells.
    if (painted && pending_ != text) {
        pending_ = text;
        notice(engine(), "game.editor.import.confirm");
        return;
    }
    pending_.clear();
    for (int c = 0; c < LevelEditor::Column; ++c)
        for (int r = 0; r < LevelEditor::Row; ++r) {
            Cube* cube = editor->CubeArray[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            if (!cube) continue;
            // The board is indexed column by column: column 2, row 3 is cell 2 * 6 + 3 = 15.
            const rules::Kind kind = level->level.board.at(static_cast<rules::CellIndex>(c * LevelEditor::Row + r));
            // Tag and sprite must change together; the painted check above reads only the tag.
            cube->GO->setTag(std::string(rules::tag(kind)));
            if (auto* sr = cube->GO->get<eng::SpriteRenderer>()) sr->sprite = spriteOf(*editor, kind);
        }
    if (editor->CoupsInputs)
        if (auto* input = editor->CoupsInputs->get<eng::TextInput>()) input->text = level->count;
    notice(engine(), "game.editor.import.done");
}

void LevelImport::inspect(eng::Inspector& in) {
    in.field("Editor", Editor);
    in.op("Import", [this] { Import(); });
}

}  // namespace game
