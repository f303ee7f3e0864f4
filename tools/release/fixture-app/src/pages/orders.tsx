import { db } from "../services/db";

export default async function Orders() {
  const rows = await db.query(sql`select * from orders`);
  return <table>{rows.length}</table>;
}
