/*
 * Plays a self-ending crowd scene with fixed random seeds. Start builds the zombies on the baked
 * mesh, the wanderers on a grid and a small city path; Update then counts arrivals in each frame
 * and calls Report once a second. Report prints the totals, moves the carriage in its first three
 * calls and quits the application after the set number of reports. When the navigation data is
 * missing, Start quits early and Update finds nothing to do.
 */
#include "demo/crowd_demo.h"

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "movement/city_paths.h"
#include "movement/wander_agent.h"
#include "movement/wander_update.h"
#include "movement/zombie_simulators.h"
#include "platform/assets/resources.h"
#include "platform/core/application.h"
#include "platform/core/format.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh_world.h"
#include "platform/scene/type_registry.h"

namespace demo {
namespace {

class CrowdDemo : public engine::MonoBehaviour {
 public:
  int wanderers = 200;
  int zombies = 50;
  // Counted in reports, not read from a clock. Report checks it after counting itself, so one
  // report is printed even for 0.
  int seconds = 3;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Report();
  void PlaceCarriage(float t);
  std::vector<WanderAgent*> walkers_;
  int walkerArrivals_ = 0;
  // Runs parallel to walkers_: entry i is the point index walker i had when last looked at.
  std::vector<int> lastIndex_;
  std::vector<InZombieAgent*> zombies_;
  int zombieArrivals_ = 0;
  // Set at the end of Start, so it stays null when Start gives up early.
  engine::Transform* carriage_ = nullptr;
  std::mt19937 rng_{7};
  double nextReport_ = 1;
  int reports_ = 0;
};

void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Each argument is cast to double, so the format may hold only floating-point conversions such as
// %.2f; %d or %s would be undefined. Text beyond 255 characters is cut off.
template <class... A>
std::string Fixed(const char* format, A... args) {
  char line[256];
  std::snprintf(line, sizeof line, format, static_cast<double>(args)...);
  return line;
}

// Braces evaluate from left to right, so x is drawn before z and a given seed yields the same
// points.
engine::Vector3 YardPoint(std::mt19937& rng) {
  std::uniform_real_distribution<float> u(1, 39);
  return {u(rng), 0, u(rng)};
}

void CrowdDemo::Start() {
  WanderUpdate::SeedForTests(11);  // the same run every time
  // Zombies: the baked yard as the simulator's navigation data, two born areas.
  auto asset = engine::Resources::Load("Nav/crowd_yard");
  std::string error;
  auto data = engine::NavMeshData::FromAsset(asset.get(), &error);
  // Returns before any figure is made, which leaves both lists empty.
  if (!data) {
    Print("CrowdDemo: no navigation data: " + error);
    engine::Application::Quit();
    return;
  }
  auto* surfaceObject = engine::GameObject::Create("Yard");
  auto* surface = surfaceObject->AddComponent<engine::NavMeshSurface>();
  auto* simObject = engine::GameObject::Create("Simulator");
  // Kept inactive while its data, surface and born areas are filled in, so that the simulator
  // becomes active with all of them set.
  simObject->SetActive(false);
  auto* sim = simObject->AddComponent<InZombiesSimulator>();
  sim->NavData = data;
  sim->Surface = surface;
  for (engine::Vector3 at : {engine::Vector3{6, 0, 6}, engine::Vector3{34, 0, 34}}) {
    auto* a = engine::GameObject::Create("BornArea");
    a->transform()->set_position(at);
    auto* area = a->AddComponent<InZombieRandomArea>();
    area->Size = {6, 6};
    sim->BornAreas.push_back(area);
  }
  simObject->SetActive(true);
  for (int i = 0; i < zombies; ++i) {
    auto* go = engine::GameObject::Create("Zombie");
    go->SetActive(false);
    auto* agent = go->AddComponent<engine::NavMeshAgent>();
    agent->radius = 0.3f;
    agent->height = 1;
    auto* z = go->AddComponent<InZombieAgent>();
    // Alternates between the two born areas: zombies 0, 2, 4 get index 0 and zombies 1, 3, 5 get
    // index 1.
    InZombiesSimulator::StartAgent(z, i % 2);
    z->Init(nullptr);
    z->set_MoveSpeed(2.5f);
    z->set_Moving(true);
    // Only the first target is set here; Update hands out the next one at each arrival.
    engine::Vector3 d = YardPoint(rng_);
    z->SetDestination(d.x, d.y, d.z);
    zombies_.push_back(z);
  }

  // Wanderers: a 60 x 60 grid beside the yard, one area of twelve points.
  auto* graph = engine::GameObject::Create("Grid")->AddComponent<engine::pathfind::GridGraph>();
  graph->width = graph->depth = 60;
  graph->center = {100, 0, 30};
  for (int z = 12; z < 30; ++z) graph->SetWalkable(15, z, false);  // a wall to walk round
  auto area = std::make_shared<WanderArea>();
  area->_gid = 1;
  area->_maxBorn = 12;
  // Four columns 6 apart and three rows 8 apart: i = 0 gives (75.5, 10.5), i = 5 gives (81.5,
  // 18.5) and i = 11 gives (93.5, 26.5) in x and z.
  for (int i = 0; i < 12; ++i) area->_data.push_back({75.5f + (i % 4) * 6, 0, 10.5f + (i / 4) * 8});
  for (int i = 0; i < wanderers; ++i) {
    auto* go = engine::GameObject::Create("Wanderer");
    go->AddComponent<engine::pathfind::Seeker>();
    auto* w = go->AddComponent<WanderAgent>();
    // The modulo spreads any number of wanderers over the born list, which must not be empty
    // because its size is the divisor.
    w->Init(area, nullptr, i % static_cast<int>(area->BornList().size()), 3, 5, 1);
    walkers_.push_back(w);
  }
  // Read after Init, so that the point a wanderer starts with is not counted as an arrival by the
  // first Update.
  for (WanderAgent* w : walkers_) lastIndex_.push_back(w->_lastIndex);

  // A city path: three points, 10 + 5 units.
  auto paths = std::make_shared<CityPaths>();
  // These tables describe one path and must change together. The legs (0,0,0) to (10,0,0) and on
  // to (10,0,5) are 10 and 5 long, which gives _distance {0, 10, 5} and _totalLength 15.
  paths->_data = {{0, 0, 0}, {10, 0, 0}, {10, 0, 5}};
  paths->_pathData = {0, 1, 2};
  paths->_pathCount = 1;
  paths->_indexData = {0, 3};
  auto* managerObject = engine::GameObject::Create("CityPaths");
  managerObject->SetActive(false);
  auto* manager = managerObject->AddComponent<CityPathManager>();
  manager->_paths = paths;
  manager->_direcCollection = {{0, 90, 0}, {0, 0, 0}};
  manager->_direction = {0, 0, 1};
  manager->_totalLength = {15};
  manager->_distance = {0, 10, 5};
  managerObject->SetActive(true);
  carriage_ = engine::GameObject::Create("Carriage")->transform();
  Print(engine::Format("CrowdDemo: {0} wanderers on a {1}x{1} grid, {2} zombies on the baked yard", wanderers,
                       60, zombies));
}

// The position is read back from the transform after the call, so the line shows where the
// carriage really ended up.
void CrowdDemo::PlaceCarriage(float t) {
  float yaw = CityPathManager::SetGameObject(carriage_, 0.5f, 0, 4, t, true);
  engine::Vector3 p = carriage_->position();
  Print(Fixed("CrowdDemo: city path at %.1fs: position (%.2f, %.2f, %.2f) yaw %.1f", t, p.x, p.y, p.z, yaw));
}

void CrowdDemo::Update() {
  // Both lists are empty when Start found no navigation data.
  if (zombies_.empty() && walkers_.empty()) return;
  // A figure picks its next point the moment it arrives; its new path may come before this
  // step looks, so arrivals are counted by the point it walks to.
  for (std::size_t i = 0; i < walkers_.size(); ++i) {
    if (walkers_[i]->_lastIndex != lastIndex_[i]) ++walkerArrivals_;
    lastIndex_[i] = walkers_[i]->_lastIndex;
  }
  for (InZombieAgent* z : zombies_) {
    engine::NavMeshAgent* a = z->Agent.get();
    // A path still being worked out is passed over, so the distance is read only from a finished
    // one. Closer than half a unit counts as reached, and the new target goes out in the same
    // frame.
    if (a && !a->pathPending() && a->hasPath() && a->remainingDistance() < 0.5f) {
      ++zombieArrivals_;
      engine::Vector3 d = YardPoint(rng_);
      z->SetDestination(d.x, d.y, d.z);
    }
  }
  if (engine::Time::time() >= nextReport_) {
    // Adds a second instead of starting from the current time, so the schedule does not drift.
    // After a long frame the missed reports follow one per frame: at time 3.2 with nextReport_ at
    // 1, three frames in a row report.
    nextReport_ += 1;
    Report();
  }
}

void CrowdDemo::Report() {
  ++reports_;
  int walking = 0, moving = 0;
  for (WanderAgent* w : walkers_) walking += w->_canMove ? 1 : 0;
  for (InZombieAgent* z : zombies_)
    if (z->Agent && z->Agent->velocity().magnitude() > 0.1f) ++moving;
  const auto& info = zombies_.front()->PosInfo();
  Print(engine::Format(
      "CrowdDemo: {0}s wanderers moving {1}/{2}, reached {3}; zombies moving {4}/{5}, reached {6}", reports_,
      walking, walkers_.size(), walkerArrivals_, moving, zombies_.size(), zombieArrivals_));
  Print(Fixed("CrowdDemo: zombie 0 at world (%.2f, %.2f) local (%.2f, %.2f)", info[0], info[1], info[2],
              info[3]));
  // Reports 1, 2 and 3 place the carriage at 1.5, 3.0 and 4.5 seconds; with seconds below 3 the
  // later places are not shown.
  if (reports_ <= 3) PlaceCarriage(static_cast<float>(reports_) * 1.5f);
  if (reports_ >= seconds) {
    Print("CrowdDemo: done");
    engine::Application::Quit();
  }
}

}  // namespace

void RegisterCrowdDemo() {
  // Makes a second call do nothing, so the type is registered once.
  static bool done = false;
  if (done) return;
  done = true;
  engine::TypeBuilder<CrowdDemo>("CrowdDemo")
      .BaseType<engine::MonoBehaviour>()
      .Field("wanderers", &CrowdDemo::wanderers)
      .Field("zombies", &CrowdDemo::zombies)
      .Field("seconds", &CrowdDemo::seconds)
      .Done();
}

}  // namespace demo
