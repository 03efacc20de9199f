// Component helpers that reach the engine.
#include "component.h"

#include "engine.h"

namespace eng {

Engine& Component::engine() const { return object_->engine(); }

SequenceId Component::startSequence(Task task) { return engine().startSequence(*this, std::move(task)); }

void Component::stopSequence(SequenceId id) { engine().stopSequence(id); }

void Component::stopAllSequences() { engine().stopSequences(*this); }

}  // namespace eng
