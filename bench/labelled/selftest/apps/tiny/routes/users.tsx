export async function loader() {
  return db.user.findMany();
}
export default function Users() {
  return <form onSubmit={() => fetch("/api/users", { method: "POST" })} />;
}
