/*
 * Instantiates the JSON reader and writer of FieldKind in this translation unit.
 */
#include "fennory/model/json/fields.hpp"

#include "fennory/json/out_of_line.hpp"

template struct fennory::json::OutOfLineReader<fennory::model::FieldKind>;
template struct fennory::json::OutOfLineWriter<fennory::model::FieldKind>;
