/*
 * Instantiates the JSON reader and writer of Inline in this translation unit.
 */
#include "fennory/model/json/inlines.hpp"

#include "fennory/json/out_of_line.hpp"

template struct fennory::json::OutOfLineReader<fennory::model::Inline>;
template struct fennory::json::OutOfLineWriter<fennory::model::Inline>;
