/*
 * Instantiates the JSON readers and writers of the table, row and cell property records, so that
 * their code is emitted in this translation unit.
 */
#include "fennory/model/json/table_properties.hpp"

#include "fennory/json/out_of_line.hpp"

template struct fennory::json::OutOfLineReader<fennory::model::TableProperties>;
template struct fennory::json::OutOfLineWriter<fennory::model::TableProperties>;
template struct fennory::json::OutOfLineReader<fennory::model::RowProperties>;
template struct fennory::json::OutOfLineWriter<fennory::model::RowProperties>;
template struct fennory::json::OutOfLineReader<fennory::model::CellProperties>;
template struct fennory::json::OutOfLineWriter<fennory::model::CellProperties>;
