/*
 * Constructs the engine widget with no Qt parent to delete it.
 */
#include "syntaxedit/EditEngine.h"

EditEngine::EditEngine() = default;
