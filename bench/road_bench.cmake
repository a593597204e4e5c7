# road_bench: the whole road's throughput (application side to the loopback
# printer over TCP) beside a plain socket loop. The drivers and monitors it
# loads at run time are built first.
find_package(PNG REQUIRED)
add_executable(road_bench ${CMAKE_CURRENT_LIST_DIR}/road_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/plain_sender.cpp
               ${PROJECT_SOURCE_DIR}/host/cli/drawing_script.cpp ${PROJECT_SOURCE_DIR}/host/cli/image_reader.cpp)
target_include_directories(road_bench PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/host)
target_compile_definitions(road_bench PRIVATE Q7_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(road_bench PRIVATE q7loopback q7plat_private PNG::PNG benchmark::benchmark)
add_dependencies(road_bench q7monnt TWZRN q7gfx_driver_12)
