# `q7host print` and `q7host jobs`: the watcher of a job at its port.
target_sources(q7host PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/job_watch.cpp)
